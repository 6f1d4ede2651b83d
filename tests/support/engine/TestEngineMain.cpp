// The main of every engine and app test program: one engine for the whole
// run, made before any test or test environment starts and gone before the
// program exits (a fixture's own TestEngineContext stands in for it while
// the fixture lives). It takes the place of gtest_main's.
#include "support/engine/TestEngineContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    testsupport::TestEngineContext engine;
    return RUN_ALL_TESTS();
}

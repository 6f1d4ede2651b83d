#include "KpCCUtility/KpCCResolution.h"

#include <gtest/gtest.h>

namespace {

TEST(KpCCResolution, DefaultIsAllZero) {
    const KpCCResolution r;
    EXPECT_EQ(r.frameWidth, 0.0f);
    EXPECT_EQ(r.frameHeight, 0.0f);
    EXPECT_EQ(r.frameScaleFactor, 0.0f);
    EXPECT_EQ(r.designWidth, 0.0f);
    EXPECT_EQ(r.designHeight, 0.0f);
    EXPECT_EQ(r.designScaleFactor, 0.0f);
}

TEST(KpCCResolution, FieldsInOrderWithIntegersAsFloats) {
    const KpCCResolution r(2208, 1242, 3.88125f, 568, 320, 2.0f);
    EXPECT_EQ(r.frameWidth, 2208.0f);
    EXPECT_EQ(r.frameHeight, 1242.0f);
    EXPECT_EQ(r.frameScaleFactor, 3.88125f);
    EXPECT_EQ(r.designWidth, 568.0f);
    EXPECT_EQ(r.designHeight, 320.0f);
    EXPECT_EQ(r.designScaleFactor, 2.0f);
}

}  // namespace

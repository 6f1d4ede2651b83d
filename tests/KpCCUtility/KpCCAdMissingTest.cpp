/*
 * Checks how the ad calls behave when the Java class lacks some of the methods they look up. Each
 * missing method is logged as a failure and leaves no Java exception pending, and the one method
 * present still receives its arguments.
 */
#include "KpCCUtility/KpCCAd.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "java/JavaTestVm.h"
#include "support/engine/TestEngineContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// An ad wrapper with the request only: no dip conversions, no stop.
const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording-partial.jar";

class KpCCAdMissingTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        // Discards calls already recorded, so a test sees only its own.
        JavaTestVm::takeCalls();
        engine::Director::getInstance().setFrameSize(engine::Size(1080, 1920));
        KpCCUtility::resetResolution_X2_SHOW_ALL();
    }
    void TearDown() override { EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()); }
};

TEST_F(KpCCAdMissingTest, FailedConversionCountsAsNoPixelsAndTheRequestStillGoesOut) {
    engine::LogCapture log;
    engine::Size adSize;
    engine::Size adDesignSize;
    // Only two conversions fail, the width and height of the first tier: both count as 0 pixels,
    // 0x0 fits the 1080x1920 frame, and the search ends at 728x90 with a design size of 0x0.
    KpCCAd::suggestAdSize(adSize, adDesignSize);
    EXPECT_EQ(adSize, engine::Size(728, 90));
    EXPECT_EQ(adDesignSize, engine::Size(0, 0));
    KpCCAd::request(engine::Rect(176, 1920, 728, 90), engine::Rect(176, 1830, 728, 90), "unit");
    KpCCAd::stop();
    EXPECT_THAT(log.lines(),
                ElementsAre("FAIL: AdWrapper - jniDip2Px", "FAIL: AdWrapper - jniDip2Px",
                            "AD (android), [adFrameSize=728x90, adCCSize=0x0]",
                            "FAIL: AdWrapper - jniAdmobStop"));
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("AdWrapper.jniAdmobRequest(176.0, 1920.0, 728.0, 90.0, 176.0, 1830.0, "
                            "728.0, 90.0, \"unit\")"));
}

}  // namespace

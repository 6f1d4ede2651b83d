/*
 * Checks the banner request that reaches Java, using a real Java VM whose recording classes log
 * each call as a line of text. A test sets the frame size and pixel density, calls AppCommon, then
 * compares the drained call list and the native log. Draining empties the list, so set-up has to
 * drain its own calls before the part under test runs.
 */
#include "Classes/AppCommon.h"

#include "Classes/AppSettings.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "java/JavaTestVm.h"
#include "support/engine/TestEngineContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";

class AppCommonAdTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
    }
    // JNI forbids most calls while an exception is pending, so one left behind is reported in the
    // test that caused it.
    void TearDown() override { EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()); }

    // The frame size is set before the resolution is worked out from it. The final takeCalls drops
    // what this set-up made Java log.
    static void launchOn(float width, float height, float pixelsPerDip) {
        engine::Director::getInstance().setFrameSize(engine::Size(width, height));
        KpCCUtility::resetResolution_X2_SHOW_ALL();
        JavaTestVm::callVoid("kp/AdWrapper/AdWrapper", "setPixelsPerDip", "(F)V",
                             static_cast<double>(pixelsPerDip));
        JavaTestVm::takeCalls();
    }

    // The request as the recording Java side logs it.
    static std::string requestLine(float x, float y1, float y2, float w, float h) {
        // Both rectangles share x, width and height and differ in y, so a portrait phone gives
        // 380.0, 1920.0, 320.0, 50.0, 380.0, 1870.0, 320.0, 50.0.
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "AdWrapper.jniAdmobRequest(%.1f, %.1f, %.1f, %.1f, %.1f, %.1f, %.1f, %.1f, ",
                      x, y1, w, h, x, y2, w, h);
        return buf + std::string("\"") + VOCALINO_ANDROID_BANNER_AD_UNIT_ID + "\")";
    }
};

struct Placement {
    const char* name;
    engine::Size frame;
    float pixelsPerDip;
    float x, y1, y2, width, height;
};

// Googletest finds this by argument type and prints the name in messages; without it the struct
// would appear as raw bytes.
void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class AppCommonAdPlacementTest : public AppCommonAdTest,
                                 public ::testing::WithParamInterface<Placement> {};

TEST_P(AppCommonAdPlacementTest, RequestsTheBannerCentredAtTheTopOfTheFrame) {
    const Placement& c = GetParam();
    launchOn(c.frame.width, c.frame.height, c.pixelsPerDip);
    AppCommon::getInstance()->adRequest();
    const auto calls = JavaTestVm::takeCalls();
    ASSERT_FALSE(calls.empty());
    // The size questions are logged before the request, so the request is the last call.
    EXPECT_EQ(calls.back(), requestLine(c.x, c.y1, c.y2, c.width, c.height));
    EXPECT_EQ(AppSettings::getInstance()->getJson().bannerAdUnitId,
              VOCALINO_ANDROID_BANNER_AD_UNIT_ID);
}

// The widest banner whose pixel width fits is expected: at density 3, 468 needs 1404 pixels, too
// many for 1080 but not for 1920. Then x is half the rest, (1920 - 468) / 2 = 726, and y2 is the
// frame height less the banner's, 1080 - 60 = 1020.
INSTANTIATE_TEST_SUITE_P(
    Frames, AppCommonAdPlacementTest,
    ::testing::Values(Placement{"portraitPhone", {1080, 1920}, 3, 380, 1920, 1870, 320, 50},
                      Placement{"landscapePhone", {1920, 1080}, 3, 726, 1080, 1020, 468, 60},
                      Placement{"tablet", {2048, 1536}, 2, 660, 1536, 1446, 728, 90}),
    [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST_F(AppCommonAdTest, RequestAsksForTheSizeFirst) {
    launchOn(1080, 1920, 3);
    engine::LogCapture log;
    AppCommon::getInstance()->adRequest();
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("AdWrapper.jniDip2Px(728.0)", "AdWrapper.jniDip2Px(90.0)",
                            "AdWrapper.jniDip2Px(468.0)", "AdWrapper.jniDip2Px(60.0)",
                            "AdWrapper.jniDip2Px(320.0)", "AdWrapper.jniDip2Px(50.0)",
                            requestLine(380, 1920, 1870, 320, 50)));
    // The banner covers 960 x 150 pixels; divided by the frame scale 1080 / 320 = 3.375 that is
    // 284 x 44 in design points.
    EXPECT_THAT(log.lines(), ElementsAre("AD (android), [adFrameSize=320x50, adCCSize=284x44]"));
}

TEST_F(AppCommonAdTest, StopStopsTheBanner) {
    AppCommon::getInstance()->adStop();
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("AdWrapper.jniAdmobStop()"));
}

TEST_F(AppCommonAdTest, WithoutTheJavaSideNothingIsRequested) {
    launchOn(1080, 1920, 3);
    engine::LogCapture log;
    {
        // The block limits the VM's absence to these two calls, since takeCalls below needs it
        // back.
        WithoutJavaVm none;
        AppCommon::getInstance()->adRequest();
        AppCommon::getInstance()->adStop();
    }
    // Both conversions fail for the first size and it is taken at 0x0, so the smaller sizes are
    // not asked about.
    EXPECT_THAT(log.lines(),
                ElementsAre("FAIL: AdWrapper - jniDip2Px", "FAIL: AdWrapper - jniDip2Px",
                            "AD (android), [adFrameSize=728x90, adCCSize=0x0]",
                            "FAIL: AdWrapper - jniAdmobRequest", "FAIL: AdWrapper - jniAdmobStop"));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

}  // namespace

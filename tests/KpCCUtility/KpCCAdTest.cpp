/*
 * Tests the ad calls in both directions across JNI, against a Java class that records what it is
 * asked. Going out, a banner size is picked from the frame size and the pixels per dip, and
 * requests and stops must reach Java with exact arguments. Coming back, a result code must end as
 * one notification, posted on the UI thread whichever thread reported it. The fixture starts the
 * Java VM first, then listens for that notification and keeps each post with the thread it arrived
 * on.
 */
#include "KpCCUtility/KpCCAd.h"

#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/java/JavaLocalRef.h"
#include "engine/time/NotificationCenter.h"
#include "java/JavaTestVm.h"
#include "support/engine/TestEngineContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";
const char kAdWrapper[] = "kp/AdWrapper/AdWrapper";
const char kEvent[] = "KP_CC_EVENT_AD_REQUEST_RESULT";

class KpCCAdTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
        // The callback writes into this fixture's vectors, so TearDown has to remove it before the
        // fixture is destroyed; the fixture's address serves as the key for that.
        engine::NotificationCenter::getInstance().addObserver(
            this, kEvent, [this](const engine::Value& object) {
                posts_.push_back(object);
                postThreads_.push_back(std::this_thread::get_id());
            });
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
    }

    static void setPixelsPerDip(float pixels) {
        // Varargs carry a float as a double.
        JavaTestVm::callVoid(kAdWrapper, "setPixelsPerDip", "(F)V", static_cast<double>(pixels));
    }

    // The resolution is worked out from the frame size, so the frame has to be set first. It gives
    // the scale by which the size cases divide pixels to get design units, for example 3.375 for a
    // 1080x1920 frame.
    static void chooseResolution(float width, float height) {
        engine::Director::getInstance().setFrameSize(engine::Size(width, height));
        KpCCUtility::resetResolution_X2_SHOW_ALL();
    }

    // Payloads in the order posted; postThreads_ holds the posting thread at the same index.
    std::vector<engine::Value> posts_;
    std::vector<std::thread::id> postThreads_;
};

// ---- Banner size -----------------------------------------------------------

struct SizeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    engine::Size frame;
    float pixelsPerDip;
    // In dips, the size of the chosen tier, whatever the screen density.
    engine::Size adSize;
    // The same banner in design units: dips times pixelsPerDip, cut to whole pixels, then divided
    // by the resolution's scale. For the tablet case 728 * 2 = 1456 pixels, and 1456 / 4 = 364.
    engine::Size adDesignSize;
    std::vector<std::string> conversions;  // dips asked of the Java side
    // The log shows design sizes rounded to whole numbers: 1456 / 3.125 = 465.92 appears as 466.
    const char* logLine;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class KpCCAdSizeTest : public KpCCAdTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(KpCCAdSizeTest, PicksTheLargestTierThatFits) {
    const SizeCase& c = GetParam();
    chooseResolution(c.frame.width, c.frame.height);
    setPixelsPerDip(c.pixelsPerDip);
    // Capturing starts only after the resolution and density are set, so the single expected line
    // has to come from suggestAdSize.
    engine::LogCapture log;
    engine::Size adSize;
    engine::Size adDesignSize;
    KpCCAd::suggestAdSize(adSize, adDesignSize);
    EXPECT_EQ(adSize, c.adSize);
    // Quotients such as 960 / 3.375 have no exact float value, so the design size is compared with
    // a small tolerance.
    EXPECT_FLOAT_EQ(adDesignSize.width, c.adDesignSize.width);
    EXPECT_FLOAT_EQ(adDesignSize.height, c.adDesignSize.height);
    std::vector<std::string> expected;
    // Comparing the full list also shows where the search stopped, as tiers after the chosen one
    // must not be converted.
    for (const auto& dip : c.conversions) expected.push_back("AdWrapper.jniDip2Px(" + dip + ")");
    EXPECT_EQ(JavaTestVm::takeCalls(), expected);
    EXPECT_THAT(log.lines(), ElementsAre(c.logLine));
}

// Width then height for each tier, largest first. Both are converted even when the width alone
// rules the tier out, as 2184 pixels does on a 1080 wide frame.
const std::vector<std::string> kAllTiers = {"728.0", "90.0", "468.0", "60.0", "320.0", "50.0"};
const std::vector<std::string> kTwoTiers = {"728.0", "90.0", "468.0", "60.0"};
const std::vector<std::string> kFirstTier = {"728.0", "90.0"};

// A tier fits when its pixels are no larger than the frame in both directions, and equality
// counts: at 2 pixels per dip, 728 dips are 1456 pixels, which fit a 1456 wide frame but not a
// 1455 one. In heightDecides 90 dips become 270 pixels, more than the 200 available, while 60 dips
// become 180. The last tier is taken even if it does not fit. The largest int has no exact float
// value and becomes 2147483648, hence that figure in pixelsBeyondInt.
INSTANTIATE_TEST_SUITE_P(Frames, KpCCAdSizeTest,
                         ::testing::Values(
                             // 2184 and 1404 pixels are wider than the frame: the smallest tier.
                             SizeCase{"portraitPhone",
                                      {1080, 1920},
                                      3,
                                      {320, 50},
                                      {960 / 3.375f, 150 / 3.375f},
                                      kAllTiers,
                                      "AD (android), [adFrameSize=320x50, adCCSize=284x44]"},
                             SizeCase{"landscapePhone",
                                      {1920, 1080},
                                      3,
                                      {468, 60},
                                      {1404 / 3.375f, 180 / 3.375f},
                                      kTwoTiers,
                                      "AD (android), [adFrameSize=468x60, adCCSize=416x53]"},
                             SizeCase{"tablet",
                                      {2048, 1536},
                                      2,
                                      {728, 90},
                                      {364, 45},
                                      kFirstTier,
                                      "AD (android), [adFrameSize=728x90, adCCSize=364x45]"},
                             // Wide enough for tier 1 but not tall enough.
                             SizeCase{"heightDecides",
                                      {2400, 200},
                                      3,
                                      {468, 60},
                                      {1404 / 0.625f, 180 / 0.625f},
                                      kTwoTiers,
                                      "AD (android), [adFrameSize=468x60, adCCSize=2246x288]"},
                             SizeCase{"exactlyAsWide",
                                      {1456, 1000},
                                      2,
                                      {728, 90},
                                      {1456 / 3.125f, 180 / 3.125f},
                                      kFirstTier,
                                      "AD (android), [adFrameSize=728x90, adCCSize=466x58]"},
                             SizeCase{"onePixelNarrower",
                                      {1455, 1000},
                                      2,
                                      {468, 60},
                                      {936 / 3.125f, 120 / 3.125f},
                                      kTwoTiers,
                                      "AD (android), [adFrameSize=468x60, adCCSize=300x38]"},
                             // 727.27 and 89.91 pixels are cut to 727 and 89, not rounded.
                             SizeCase{"pixelsTruncated",
                                      {2048, 1536},
                                      0.999f,
                                      {728, 90},
                                      {727 / 4.0f, 89 / 4.0f},
                                      kFirstTier,
                                      "AD (android), [adFrameSize=728x90, adCCSize=182x22]"},
                             // Answers beyond any int count as the largest int, so no tier
                             // fits; a wrapped value would be negative and always fit.
                             SizeCase{"pixelsBeyondInt",
                                      {2048, 1536},
                                      1e30f,
                                      {320, 50},
                                      {2147483648.0f / 4, 2147483648.0f / 4},
                                      kAllTiers,
                                      "AD (android), [adFrameSize=320x50, "
                                      "adCCSize=536870912x536870912]"},
                             // An answer that is not a number counts as no pixels.
                             SizeCase{"pixelsNotANumber",
                                      {2048, 1536},
                                      std::numeric_limits<float>::quiet_NaN(),
                                      {728, 90},
                                      {0, 0},
                                      kFirstTier,
                                      "AD (android), [adFrameSize=728x90, adCCSize=0x0]"}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // Names each test after its case, so a failure reads "tablet" rather
                             // than an index.
                             return info.param.name;
                         });

// ---- Request and stop ------------------------------------------------------

TEST_F(KpCCAdTest, RequestPassesBothRectanglesAndTheAdUnitInOrder) {
    std::vector<std::string> references;
    auto previous =
        engine::JavaLocalRef::setObserver([&](const std::string& e) { references.push_back(e); });
    engine::LogCapture log;
    // The eight numbers all differ, so a swapped field or rectangle would show. 12.5 and -0.25 are
    // exact in binary and print without rounding noise.
    KpCCAd::request(engine::Rect(380, 1920, 320, 50), engine::Rect(12.5f, -0.25f, 468, 60),
                    "ca-app-pub-0000000000000000/1234567890");
    // The observer writes to a local vector, so the previous one is put back before that vector
    // goes away.
    engine::JavaLocalRef::setObserver(previous);
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("AdWrapper.jniAdmobRequest(380.0, 1920.0, 320.0, 50.0, 12.5, -0.25, "
                            "468.0, 60.0, \"ca-app-pub-0000000000000000/1234567890\")"));
    // Each reference is deleted by the time the request returns, the string before the class.
    // Native code that is not called from Java has no returning frame to free local references, so
    // leftovers would pile up.
    EXPECT_THAT(references, ElementsAre("new class kp/AdWrapper/AdWrapper",
                                        "new string \"ca-app-pub-0000000000000000/1234567890\"",
                                        "delete string \"ca-app-pub-0000000000000000/1234567890\"",
                                        "delete class kp/AdWrapper/AdWrapper"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(KpCCAdTest, StopCallsTheJavaSide) {
    KpCCAd::stop();
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("AdWrapper.jniAdmobStop()"));
}

TEST_F(KpCCAdTest, WithoutTheJavaSideEachCallLogsItsFailure) {
    chooseResolution(1080, 1920);
    engine::LogCapture log;
    engine::Size adSize;
    engine::Size adDesignSize;
    {
        // The VM is hidden for this block only; the checks below and TearDown need it back.
        WithoutJavaVm none;
        KpCCAd::suggestAdSize(adSize, adDesignSize);
        KpCCAd::request(engine::Rect(1, 2, 3, 4), engine::Rect(5, 6, 7, 8), "unit");
        KpCCAd::stop();
    }
    // No pixels at all: the first tier fits.
    EXPECT_EQ(adSize, engine::Size(728, 90));
    EXPECT_EQ(adDesignSize, engine::Size(0, 0));
    EXPECT_THAT(log.lines(),
                ElementsAre("FAIL: AdWrapper - jniDip2Px", "FAIL: AdWrapper - jniDip2Px",
                            "AD (android), [adFrameSize=728x90, adCCSize=0x0]",
                            "FAIL: AdWrapper - jniAdmobRequest", "FAIL: AdWrapper - jniAdmobStop"));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

// ---- The request's outcome -------------------------------------------------

struct Outcome {
    // 0 is the only failing code among the cases; -1 and 2 count as success just like 1.
    int result;
    bool success;
};

void PrintTo(const Outcome& c, std::ostream* os) { *os << "result " << c.result; }

// Runs each result code through three routes: a direct C++ call, a Java call on the current thread
// and a Java call on a new thread.
class KpCCAdCallbackTest : public KpCCAdTest, public ::testing::WithParamInterface<Outcome> {
protected:
    void SetUp() override {
        KpCCAdTest::SetUp();
        // The test program holds the exported function itself; bind it to
        // the recording class's native method as loading the library would.
        JNIEnv* env = JavaTestVm::env();
        // The class can only be looked up once the base SetUp has started the VM.
        jclass cls = JavaTestVm::findClass(kAdWrapper);
        ASSERT_NE(cls, nullptr);
        // Name and signature must match the native method declared in Java, or registration fails;
        // (I)V takes one int and returns nothing.
        JNINativeMethod native{
            const_cast<char*>("jniHandleAdmobRequestCallback"), const_cast<char*>("(I)V"),
            reinterpret_cast<void*>(&Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback)};
        EXPECT_EQ(env->RegisterNatives(cls, &native, 1), JNI_OK);
        env->DeleteLocalRef(cls);
    }

    // The code is logged as received, before it is reduced to true or false.
    std::string logLine() const {
        return "AD, handleRequestCallback: " + std::to_string(GetParam().result);
    }
};

TEST_P(KpCCAdCallbackTest, OnTheUIThreadPostsAtOnce) {
    engine::LogCapture log;
    KpCCAd::handleRequestCallback(GetParam().result);
    EXPECT_THAT(posts_, ElementsAre(engine::Value(GetParam().success)));
    EXPECT_THAT(log.lines(), ElementsAre(logLine()));
}

TEST_P(KpCCAdCallbackTest, ThroughTheExportedFunctionOnTheUIThreadPostsAtOnce) {
    engine::LogCapture log;
    // Java calls back into the exported function before callVoid returns, so the post can be
    // checked right away, with no frame run.
    JavaTestVm::callVoid(kAdWrapper, "reportOnThisThread", "(I)V", GetParam().result);
    EXPECT_THAT(posts_, ElementsAre(engine::Value(GetParam().success)));
    EXPECT_THAT(log.lines(), ElementsAre(logLine()));
}

TEST_P(KpCCAdCallbackTest, FromAJavaThreadPostsOnTheUIThreadAtTheNextFrame) {
    engine::LogCapture log;
    // Only the log line is written on the Java thread. The post is queued, which keeps observers
    // off foreign threads.
    JavaTestVm::callVoid(kAdWrapper, "reportOnNewThread", "(I)V", GetParam().result);
    // The Java thread has finished; its report waits for the frame loop.
    EXPECT_THAT(log.lines(), ElementsAre(logLine()));
    EXPECT_THAT(posts_, IsEmpty());
    engine::Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_THAT(posts_, ElementsAre(engine::Value(GetParam().success)));
    // The test's own thread drives mainLoop and so stands as the UI thread.
    EXPECT_THAT(postThreads_, ElementsAre(std::this_thread::get_id()));
    // A second frame shows that the queued report runs once and is not repeated.
    engine::Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(posts_.size(), 1u);
}

// -1 and 2 are there to tell a test for non-zero from a test for exactly 1 or for a positive
// number.
INSTANTIATE_TEST_SUITE_P(Results, KpCCAdCallbackTest,
                         ::testing::Values(Outcome{0, false}, Outcome{1, true}, Outcome{-1, true},
                                           Outcome{2, true}));

}  // namespace

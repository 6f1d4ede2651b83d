/*
 * Checks how a frame size becomes a design resolution and how that choice reaches the render view,
 * the search paths and the anchor points. A test sets the frame on Director, calls one of the two
 * reset functions, then reads the returned KpCCResolution, the log line and the engine state. The
 * choice outlives the call: getCurrentResolution and resetSearchPaths use the last one made, or
 * zeros if there was none. The search list lives in FileUtils, and the edit tests replace it
 * before each case. The geometry and colour tests are plain arithmetic and need no engine.
 */
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderView.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;
using Paths = std::vector<std::string>;

class KpCCUtilityScreen : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    // The frame must be set first, since the reset function takes no arguments and reads it from
    // Director. Width and height are passed as they stand, so swapping them chooses the other
    // orientation.
    static KpCCResolution chooseFor(float w, float h) {
        engine::Director::getInstance().setFrameSize(Size(w, h));
        return KpCCUtility::resetResolution_X2_SHOW_ALL();
    }
    static const Paths& searchPaths() { return engine::FileUtils::getInstance().getSearchPaths(); }
};

// Floats are compared exactly. That holds because each factor is a single division whose result is
// the float nearest to the literal: 1242 / 320 gives 3.88125f and 768 / 640 gives 1.2f.
void expectResolution(const KpCCResolution& r, float fw, float fh, float fsf, float dw, float dh,
                      float dsf) {
    EXPECT_EQ(r.frameWidth, fw);
    EXPECT_EQ(r.frameHeight, fh);
    EXPECT_EQ(r.frameScaleFactor, fsf);
    EXPECT_EQ(r.designWidth, dw);
    EXPECT_EQ(r.designHeight, dh);
    EXPECT_EQ(r.designScaleFactor, dsf);
}

// The known frames in landscape, with the design each gets.
struct Row {
    // Frame and design are both in landscape; the test swaps each pair for portrait.
    int fw, fh;
    float fsf;
    int dw, dh;
};
// The design is in whole units, so the long side may be slightly off the true aspect: 800x480 has
// factor 480 / 320 = 1.5, and 800 / 1.5 = 533.3 is listed as 533. The 4:3 frames use a short side
// of 384 instead of 320, which gives 320x240 a factor below one, 240 / 384 = 0.625.
const Row kRows[] = {
    {800, 480, 1.5f, 533, 320},   {960, 640, 2.0f, 480, 320},       {1024, 768, 2.0f, 512, 384},
    {1136, 640, 2.0f, 568, 320},  {1280, 800, 2.5f, 512, 320},      {320, 240, 0.625f, 512, 384},
    {480, 320, 1.0f, 480, 320},   {854, 480, 1.5f, 568, 320},       {960, 540, 1.6875f, 568, 320},
    {1280, 720, 2.25f, 568, 320}, {1334, 750, 2.34375f, 568, 320},  {1920, 1080, 3.375f, 568, 320},
    {2048, 1536, 4.0f, 512, 384}, {2208, 1242, 3.88125f, 568, 320},
};

TEST_F(KpCCUtilityScreen, EveryKnownFrameMatchesInBothOrientations) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::to_string(row.fw) + "x" + std::to_string(row.fh));
        // The factor is the frame height over the design height, in float.
        EXPECT_EQ(row.fsf, static_cast<float>(row.fh) / static_cast<float>(row.dh));

        KpCCResolution landscape = chooseFor(row.fw, row.fh);
        expectResolution(landscape, row.fw, row.fh, row.fsf, row.dw, row.dh, 2.0f);

        // Portrait swaps frame and design together and keeps the factor: 640x1136 gives 320x568 at
        // 2.0, just as 1136x640 gives 568x320.
        KpCCResolution portrait = chooseFor(row.fh, row.fw);
        expectResolution(portrait, row.fh, row.fw, row.fsf, row.dh, row.dw, 2.0f);

        engine::RenderView* view = engine::Director::getInstance().getRenderView();
        ASSERT_NE(view, nullptr);
        // The view holds the latest choice, the portrait one, hence height before width.
        EXPECT_EQ(view->getRequestedDesignSize(), Size(row.dh, row.dw));
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
        EXPECT_EQ(engine::Director::getInstance().getContentScaleFactor(), 2.0f);
    }
}

// The expected folder is the design size as text, and logLine is the complete line. The sign after
// frameScaleFactor is a full-width equals sign, not the ASCII one, and must stay so for the
// strings to match.
struct FrameCase {
    float fw, fh;
    float fsf;
    float dw, dh;
    const char* folder;
    const char* logLine;
};

// Frames in and out of the table, the aspect rule and its clamp.
const FrameCase kFrameCases[] = {
    {1080, 1920, 3.375f, 320, 568, "320x568",
     "[frameSize=1080x1920, frameScaleFactor＝3.375, designSize=320x568, designScaleFactor=2.00]"},
    {768, 1024, 2.0f, 384, 512, "384x512",
     "[frameSize=768x1024, frameScaleFactor＝2.000, designSize=384x512, designScaleFactor=2.00]"},
    {480, 800, 1.5f, 320, 533, "320x533",
     "[frameSize=480x800, frameScaleFactor＝1.500, designSize=320x533, designScaleFactor=2.00]"},
    // No row: r = 1024, the long side follows the aspect.
    {1200, 1920, 3.75f, 320, 512, "320x512",
     "[frameSize=1200x1920, frameScaleFactor＝3.750, designSize=320x512, designScaleFactor=2.00]"},
    {1920, 1200, 3.75f, 512, 320, "512x320",
     "[frameSize=1920x1200, frameScaleFactor＝3.750, designSize=512x320, designScaleFactor=2.00]"},
    // r / 2 = 568.9 is clamped.
    {1440, 2560, 4.5f, 320, 568, "320x568",
     "[frameSize=1440x2560, frameScaleFactor＝4.500, designSize=320x568, designScaleFactor=2.00]"},
    {2560, 1440, 4.5f, 568, 320, "568x320",
     "[frameSize=2560x1440, frameScaleFactor＝4.500, designSize=568x320, designScaleFactor=2.00]"},
    // Aspect 1.33: the default stays and show-all leaves borders.
    {900, 1200, 2.8125f, 320, 480, "320x480",
     "[frameSize=900x1200, frameScaleFactor＝2.812, designSize=320x480, designScaleFactor=2.00]"},
    {1200, 900, 2.8125f, 480, 320, "480x320",
     "[frameSize=1200x900, frameScaleFactor＝2.812, designSize=480x320, designScaleFactor=2.00]"},
    // A square frame takes the portrait branch.
    {1000, 1000, 3.125f, 320, 480, "320x480",
     "[frameSize=1000x1000, frameScaleFactor＝3.125, designSize=320x480, designScaleFactor=2.00]"},
};

// Outside the table the short side becomes 320 and the long side follows the aspect between 480
// and 568. For 1200x1920, r = 640 * 1920 / 1200 = 1024 and half of it, 512, is used. For 900x1200,
// half of r is 426.7, so 480 stays. The factor is the short frame side over 320, here 900 / 320 =
// 2.8125.
TEST_F(KpCCUtilityScreen, FramesChooseTheirDesignLogItAndNameTheFolder) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.folder);
        // Created anew for each case and before the choice, so exactly one line is expected below.
        engine::LogCapture capture;
        KpCCResolution r = chooseFor(c.fw, c.fh);
        expectResolution(r, c.fw, c.fh, c.fsf, c.dw, c.dh, 2.0f);
        ASSERT_EQ(capture.lines().size(), 1u);
        // Three decimals are printed and an exact tie goes to the even digit, so 2.8125 appears as
        // 2.812 while the returned factor keeps its full value.
        EXPECT_EQ(capture.lines()[0], c.logLine);

        engine::RenderView* view = engine::Director::getInstance().getRenderView();
        EXPECT_EQ(view->getRequestedDesignSize(), Size(c.dw, c.dh));
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
        EXPECT_EQ(engine::Director::getInstance().getContentScaleFactor(), 2.0f);

        KpCCUtility::resetSearchPaths({"class"});
        // The folder of the current choice is put in front of the given paths, so files made for
        // this resolution are found first.
        EXPECT_EQ(searchPaths(), (Paths{c.folder, "class"}));
    }
}

// 640 * 1024 / 600 / 2 = 546.133 stays as a fraction in the result, while the folder name and the
// log show 546. Rounding the design itself would shift the layout, so the test checks both forms.
TEST_F(KpCCUtilityScreen, AspectRuleKeepsTheLongSideUnrounded) {
    struct {
        float fw, fh;
        const char* folder;
        const char* designText;
    } cases[] = {{600, 1024, "320x546", "designSize=320x546"},
                 {1024, 600, "546x320", "designSize=546x320"}};
    for (const auto& c : cases) {
        engine::LogCapture capture;
        KpCCResolution r = chooseFor(c.fw, c.fh);
        // Picks the sides by orientation so that the same numbers serve the landscape and the
        // portrait case.
        const float longSide = c.fw > c.fh ? r.designWidth : r.designHeight;
        const float shortSide = c.fw > c.fh ? r.designHeight : r.designWidth;
        EXPECT_NEAR(longSide, 546.1333f, 1e-3);
        // The tolerance above already excludes 546; this line states the rule outright, that the
        // design must not be rounded.
        EXPECT_NE(longSide, 546.0f);
        EXPECT_EQ(shortSide, 320.0f);
        EXPECT_EQ(r.frameScaleFactor, 1.875f);
        EXPECT_TRUE(capture.contains(c.designText)) << c.folder;
        EXPECT_TRUE(capture.contains("frameScaleFactor＝1.875")) << c.folder;
        // With nothing given, the list holds the resolution folder alone.
        KpCCUtility::resetSearchPaths({});
        EXPECT_EQ(searchPaths(), (Paths{c.folder}));
    }
}

// The factor is the short frame side over 640, and the policy fixes that side: height in
// landscape, width in portrait. The long side of the window then follows the frame, not the
// requested 960. For 1920x1080 it is 1920 / 1.6875 = 1137.8, longer than 960; for 768x1024 it is
// 1024 / 1.2 = 853.3, shorter.
TEST_F(KpCCUtilityScreen, FixedSchemeFixesTheShortSideAtScaleOne) {
    struct {
        float fw, fh;
        float dw, dh;
        float fsf;
        ResolutionPolicy policy;
        // The visible size in design units, which differs from dw and dh on the long side.
        Size window;
        const char* logLine;
    } cases[] = {
        {1920,
         1080,
         960,
         640,
         1.6875f,
         ResolutionPolicy::FixedHeight,
         {1920 / 1.6875f, 640},
         "[frameSize=1920x1080, frameScaleFactor＝1.688, designSize=960x640, "
         "designScaleFactor=1.00]"},
        {1080,
         1920,
         640,
         960,
         1.6875f,
         ResolutionPolicy::FixedWidth,
         {640, 1920 / 1.6875f},
         "[frameSize=1080x1920, frameScaleFactor＝1.688, designSize=640x960, "
         "designScaleFactor=1.00]"},
        {768,
         1024,
         640,
         960,
         1.2f,
         ResolutionPolicy::FixedWidth,
         {640, 1024 / 1.2f},
         "[frameSize=768x1024, frameScaleFactor＝1.200, designSize=640x960, "
         "designScaleFactor=1.00]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Starts from 2, the value the other scheme leaves behind, so that the 1.0 checked below
        // must come from this choice.
        engine::Director::getInstance().setContentScaleFactor(2.0f);
        engine::Director::getInstance().setFrameSize(Size(c.fw, c.fh));
        engine::LogCapture capture;
        KpCCResolution r = KpCCUtility::resetResolution_960x640_X1_FIXED();
        expectResolution(r, c.fw, c.fh, c.fsf, c.dw, c.dh, 1.0f);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], c.logLine);
        engine::RenderView* view = engine::Director::getInstance().getRenderView();
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_EQ(view->getRequestedDesignSize(), Size(c.dw, c.dh));
        // The window size comes out of float divisions, so a few units in the last place are
        // allowed here, unlike the exact checks on the resolution.
        EXPECT_FLOAT_EQ(engine::Director::getInstance().getWinSize().width, c.window.width);
        EXPECT_FLOAT_EQ(engine::Director::getInstance().getWinSize().height, c.window.height);
        EXPECT_EQ(engine::Director::getInstance().getContentScaleFactor(), 1.0f);
        // The stored resolution must equal the returned one for this scheme too.
        expectResolution(KpCCUtility::getCurrentResolution(), c.fw, c.fh, c.fsf, c.dw, c.dh, 1.0f);
    }
}

TEST_F(KpCCUtilityScreen, CurrentResolutionIsReplacedOnlyByAChoice) {
    chooseFor(1080, 1920);
    // A later frame change alone does not choose again.
    engine::Director::getInstance().setFrameSize(Size(768, 1024));
    // Still the values for 1080x1920, although Director now reports 768x1024. Code that changes
    // the frame must choose again before it relies on the current resolution.
    expectResolution(KpCCUtility::getCurrentResolution(), 1080, 1920, 3.375f, 320, 568, 2.0f);
    chooseFor(768, 1024);
    expectResolution(KpCCUtility::getCurrentResolution(), 768, 1024, 2.0f, 384, 512, 2.0f);
}

TEST_F(KpCCUtilityScreen, ChoiceOnAFreshLoopUsesItsDefaultView) {
    // The test sets no frame itself and depends on the engine's default of 640x960. A different
    // default should stop it here rather than fail in the numbers below.
    ASSERT_EQ(engine::Director::getInstance().getFrameSize(), Size(640, 960));
    KpCCResolution r = KpCCUtility::resetResolution_X2_SHOW_ALL();
    expectResolution(r, 640, 960, 2.0f, 320, 480, 2.0f);
    ASSERT_NE(engine::Director::getInstance().getRenderView(), nullptr);
    // The frame and the design have the same aspect, 2:3, so the window is exactly the design
    // size.
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), Size(320, 480));
}

// The iPad and iPhone platforms are included on purpose: even there the frame comes back unchanged
// in either orientation, with no scaling to a design size.
TEST_F(KpCCUtilityScreen, DeviceDesignSizeIsTheFrameOffIos) {
    for (int platform : {engine::Application::PlatformAndroid, engine::Application::PlatformIpad,
                         engine::Application::PlatformIphone}) {
        engine::Application::setTargetPlatformOverride(platform);
        for (Size frame : {Size(2048, 1536), Size(1536, 2048), Size(1334, 750), Size(480, 320)}) {
            engine::Director::getInstance().setFrameSize(frame);
            EXPECT_EQ(KpCCUtility::deviceSystemDesignResolution(), frame);
        }
    }
    // This fixture has no TearDown that resets the platform, so the test must do it, or the iPhone
    // override would remain for later tests.
    engine::Application::clearTargetPlatformOverride();
}

// ---- search paths ------------------------------------------------------

TEST(KpCCUtilityFreshProcess, SearchPathsBeforeAnyChoiceLeadWithZeroFolder) {
    // The current resolution is process-wide, and tests that ran earlier may have set it. The
    // "threadsafe" style starts the test binary again for the child, so the statement sees the
    // state from before any choice.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks inside the child are reported through its exit code: 1 for a resolution that is not
    // zero, 2 for a wrong list, 0 for success.
    EXPECT_EXIT(
        {
            const KpCCResolution r = KpCCUtility::getCurrentResolution();
            if (r.frameWidth != 0 || r.frameHeight != 0 || r.frameScaleFactor != 0 ||
                r.designWidth != 0 || r.designHeight != 0 || r.designScaleFactor != 0) {
                std::fprintf(stderr, "current resolution not zero\n");
                std::exit(1);
            }
            KpCCUtility::resetSearchPaths({"class"});
            if (engine::FileUtils::getInstance().getSearchPaths() != Paths{"0x0", "class"}) {
                std::fprintf(stderr, "list does not start with 0x0\n");
                std::exit(2);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A reset replaces the list, so "old" disappears. The given entries are neither sorted, normalised
// nor freed of duplicates: "b" stays twice, "class/" keeps its slash and the empty string keeps
// its place.
TEST_F(KpCCUtilityScreen, ResetKeepsTheGivenEntriesAsGiven) {
    chooseFor(1080, 1920);
    engine::FileUtils::getInstance().setSearchPaths({"old"});
    Paths given{"b", "a", "b", "class/", "/abs/x", ""};
    KpCCUtility::resetSearchPaths(given);
    EXPECT_EQ(searchPaths(), (Paths{"320x568", "b", "a", "b", "class/", "/abs/x", ""}));
    // The folder is added to the engine's list and not to the caller's vector, which must still
    // hold six entries.
    EXPECT_EQ(given.size(), 6u);
}

// Shared by the append and remove tests: the list before, the argument and the list after.
struct EditCase {
    const char* name;
    Paths start;
    Paths given;
    Paths expected;
};

// Each given path is looked up in the list as it has grown so far, so in {"c", "a", "c"} the
// second "c" finds the first. Duplicates already in the list are left alone, and "class/" differs
// from "class".
TEST_F(KpCCUtilityScreen, AppendAddsOnlyWhatIsMissingOnce) {
    const EditCase cases[] = {
        {"new paths in order", {"a", "b"}, {"c", "d"}, {"a", "b", "c", "d"}},
        {"given twice added once", {"a"}, {"c", "a", "c"}, {"a", "c"}},
        {"held duplicates stay", {"a", "a"}, {"a"}, {"a", "a"}},
        {"comparison is exact", {"class"}, {"class/", "Class"}, {"class", "class/", "Class"}},
        {"empty list", {}, {"x"}, {"x"}},
        {"nothing given", {"a"}, {}, {"a"}},
    };
    for (const auto& c : cases) {
        engine::FileUtils::getInstance().setSearchPaths(c.start);
        KpCCUtility::appendSearchPaths(c.given);
        EXPECT_EQ(searchPaths(), c.expected) << c.name;
    }
}

// Unlike appendSearchPaths, the form for one path does not look for an equal entry, so
// "app_publish" ends up in the list twice.
TEST_F(KpCCUtilityScreen, AppendOneAddsEvenWhatIsHeld) {
    engine::FileUtils::getInstance().setSearchPaths({"app_publish", "class"});
    KpCCUtility::appendSearchPath("app_publish");
    EXPECT_EQ(searchPaths(), (Paths{"app_publish", "class", "app_publish"}));
}

// Each given path removes at most one entry, the first equal one. From a, b, a, c a single "a"
// leaves b, a, c; to remove both, "a" must be given twice.
TEST_F(KpCCUtilityScreen, RemoveTakesTheFirstEqualEntryPerPath) {
    const EditCase cases[] = {
        {"held twice, first goes", {"a", "b", "a", "c"}, {"a"}, {"b", "a", "c"}},
        {"given twice, both go", {"a", "b", "a", "c"}, {"a", "a"}, {"b", "c"}},
        {"missing path ignored", {"a", "b"}, {"zz"}, {"a", "b"}},
        {"comparison is exact", {"class", "class/"}, {"class/"}, {"class"}},
        {"several in order", {"x", "y", "z"}, {"z", "x"}, {"y"}},
    };
    for (const auto& c : cases) {
        engine::FileUtils::getInstance().setSearchPaths(c.start);
        KpCCUtility::removeSearchPaths(c.given);
        EXPECT_EQ(searchPaths(), c.expected) << c.name;
    }
}

// same.txt exists in three folders with different contents, so the text that is read shows which
// folder won. only-first.txt exists only in the last folder searched and proves that the search
// goes on past folders without the file.
TEST_F(KpCCUtilityScreen, FirstFolderHoldingTheFileWins) {
    testsupport::TempFolder root;
    // The folder name must equal the design chosen for 1080x1920 below, or the file would never be
    // found through the reset list.
    root.write("320x568/same.txt", "resolution");
    root.write("second/same.txt", "second");
    root.write("first/same.txt", "first");
    root.write("first/only-first.txt", "only");
    auto& files = engine::FileUtils::getInstance();
    // The search paths are relative, and this root is what they are resolved against.
    files.setResourceRoot(root.path());

    chooseFor(1080, 1920);
    KpCCUtility::resetSearchPaths({"second", "first"});
    EXPECT_EQ(files.getStringFromFile("same.txt"), "resolution");
    EXPECT_EQ(files.getStringFromFile("only-first.txt"), "only");

    // With the resolution folder gone, "second" is next in the list and its copy of the file is
    // read.
    KpCCUtility::removeSearchPaths({"320x568"});
    EXPECT_EQ(files.getStringFromFile("same.txt"), "second");
    // Removing first is what moves "second" to the end. Appending alone would change nothing,
    // because the path is already held.
    KpCCUtility::removeSearchPaths({"second"});
    KpCCUtility::appendSearchPaths({"second"});
    EXPECT_EQ(searchPaths(), (Paths{"first", "second"}));
    EXPECT_EQ(files.getStringFromFile("same.txt"), "first");
}

// ---- anchor points, geometry, colour -----------------------------------

TEST_F(KpCCUtilityScreen, AnchorPointsFollowTheWindowSize) {
    chooseFor(1080, 1920);  // window 320 x 568
    const float dx = 3, dy = -4;
    struct {
        const char* name;
        Vec2 (*fn)(float, float);
        Vec2 expected;
    } cases[] = {
        {"LeftTop", KpCCUtility::pointOffsetLeftTop, {3, 564}},
        {"Left", KpCCUtility::pointOffsetLeft, {3, 280}},
        {"LeftBottom", KpCCUtility::pointOffsetLeftBottom, {3, -4}},
        {"Top", KpCCUtility::pointOffsetTop, {163, 564}},
        {"Center", KpCCUtility::pointOffsetCenter, {163, 280}},
        {"Bottom", KpCCUtility::pointOffsetBottom, {163, -4}},
        {"RightTop", KpCCUtility::pointOffsetRightTop, {323, 564}},
        {"Right", KpCCUtility::pointOffsetRight, {323, 280}},
        {"RightBottom", KpCCUtility::pointOffsetRightBottom, {323, -4}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(dx, dy), c.expected) << c.name;

    // Under a fixed policy the window, not the chosen design, is what counts.
    engine::Director::getInstance().setFrameSize(Size(1080, 1920));
    // The requested design here is 640x960, but the window is about 1137.8 high, so the top anchor
    // must use that height and the centre half of it.
    KpCCUtility::resetResolution_960x640_X1_FIXED();
    const float h = 1920 / 1.6875f;
    EXPECT_EQ(KpCCUtility::pointOffsetRightTop(0, 0), Vec2(640, h));
    EXPECT_EQ(KpCCUtility::pointOffsetCenter(0, 0), Vec2(320, h / 2));
    EXPECT_EQ(KpCCUtility::pointOffsetLeftBottom(1, 2), Vec2(1, 2));
}

TEST(KpCCUtilityGeometry, PointArithmetic) {
    // The whole size is subtracted, not half of it: (100 - 30, 50 - 20) gives (70, 30).
    EXPECT_EQ(KpCCUtility::pointCtoPointLB(Vec2(100, 50), Size(30, 20)), Vec2(70, 30));
    EXPECT_EQ(KpCCUtility::pointOffsetPoint(Vec2(100, 50), -30, 2.5f), Vec2(70, 52.5f));
}

// The four offsets are minimum x, maximum x, minimum y and maximum y, each added to the reference
// point. The four corners count as inside, and a point 0.1 beyond any one side is outside.
TEST(KpCCUtilityGeometry, PointInRectBoundsAreInclusiveAndRelative) {
    const Vec2 o(100, 200);
    // x from 90 to 120, y from 195 to 230
    struct {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{90, 195}, true},      {{120, 230}, true},     {{90, 230}, true},
        {{120, 195}, true},     {{105, 210}, true},     {{89.9f, 210}, false},
        {{120.1f, 210}, false}, {{105, 194.9f}, false}, {{105, 230.1f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KpCCUtility::isPointInRect(c.p, o, -10, 20, -5, 30), c.inside)
            << c.p.x << "," << c.p.y;
    }
}

// The origin is the point minus half the size: (160 - 50, 240 - 25) gives (110, 215). Odd sizes
// give halves that are kept, so a width of 3 around 0 starts at -1.5.
TEST(KpCCUtilityGeometry, RectIsCentredOnThePoint) {
    EXPECT_EQ(KpCCUtility::rect(Vec2(160, 240), 100, 50), engine::Rect(110, 215, 100, 50));
    EXPECT_EQ(KpCCUtility::rect(Vec2(0, 0), 3, 5), engine::Rect(-1.5f, -2.5f, 3, 5));
}

// Up to 0xFFFFFF the value is split into red, green and blue bytes, so 0xFF8000 gives 255, 128, 0.
// Anything larger, from 0x1000000 on, gives the grey 136, 136, 136; a colour with an extra high
// byte is not masked down to its lower 24 bits.
TEST(KpCCUtilityGeometry, Color3SplitsTwentyFourBitsElseGrey) {
    struct {
        uint32_t v;
        engine::Color3B c;
    } cases[] = {
        {0xFF8000, {255, 128, 0}},      {0x000000, {0, 0, 0}},        {0xFFFFFF, {255, 255, 255}},
        {0x123456, {0x12, 0x34, 0x56}}, {0x1000000, {136, 136, 136}}, {0xFFFFFFFF, {136, 136, 136}},
    };
    for (const auto& c : cases) {
        const engine::Color3B got = KpCCUtility::color3(c.v);
        // The components are cast to int so that a failure prints numbers instead of characters.
        EXPECT_EQ(got, c.c) << std::hex << c.v << " gave " << int(got.r) << "," << int(got.g) << ","
                            << int(got.b);
    }
}

}  // namespace

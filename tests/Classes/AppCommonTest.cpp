/*
 * Runs the app's start-up and shut-down against a temporary resource folder and looks at what they
 * leave in the engine: search paths, resolution, strings and log lines. The engine is new for each
 * test, but the string store, settings backend and language override are set by hand in SetUp,
 * because the texts depend on them. A frame of 1080x1920 is fixed there too, which is what makes
 * 320x568 the resolution folder throughout.
 */
#include "Classes/AppCommon.h"

#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

class AppCommonTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("en_US.UTF-8");
        engine::FileUtils::getInstance().setResourceRoot(root_.path());
        engine::Director::getInstance().setFrameSize(engine::Size(1080, 1920));
    }
    // Takes back the strings and the language, so that a later test does not inherit them.
    void TearDown() override {
        KpCCResourceString::releaseShared();
        engine::Application::setSystemLanguageOverride("");
    }

    static const Paths& installed() { return engine::FileUtils::getInstance().getSearchPaths(); }

    testsupport::TempFolder root_;
};

// The engine's list begins with the resolution folder, while AppCommon's own getSearchPaths leaves
// that folder out; the cases check both lists after each start-up.
TEST_F(AppCommonTest, InitInstallsResolutionFolderThenOldPathsThenTheAppsFolders) {
    const struct {
        const char* name;
        Paths before;
        Paths expected;
    } cases[] = {
        {"empty", {}, {"320x568", "app_android", "app_publish", "class", "class/common"}},
        {"configured paths stay in the middle",
         {"pre/a", "pre/b"},
         {"320x568", "pre/a", "pre/b", "app_android", "app_publish", "class", "class/common"}},
        // Settings read before start-up left an "app_publish": it stays twice.
        {"duplicates kept",
         {"app_publish"},
         {"320x568", "app_publish", "app_android", "app_publish", "class", "class/common"}},
    };
    for (const auto& c : cases) {
        // Replaces the whole list, including what the previous case's appInit installed. The same
        // AppCommon object serves all three cases, so this also shows that paths do not pile up
        // from one appInit to the next.
        engine::FileUtils::getInstance().setSearchPaths(c.before);
        EXPECT_TRUE(AppCommon::getInstance()->appInit());
        EXPECT_EQ(installed(), c.expected) << c.name;
        const Paths withoutFolder(c.expected.begin() + 1, c.expected.end());
        EXPECT_EQ(AppCommon::getInstance()->getSearchPaths(), withoutFolder) << c.name;
    }
}

TEST_F(AppCommonTest, InitLogsBeginAndEndAroundTheResolution) {
    engine::LogCapture capture;
    ASSERT_TRUE(AppCommon::getInstance()->appInit());
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "AppCommon::appInit() --- begin");
    // The scale is the smaller of 1080 / 320 = 3.375 and 1920 / 568 = 3.38. The equals sign after
    // frameScaleFactor is a full-width character, and the comparison is exact, so it has to stay
    // as typed.
    EXPECT_EQ(lines[1],
              "[frameSize=1080x1920, frameScaleFactor＝3.375, designSize=320x568, "
              "designScaleFactor=2.00]");
    EXPECT_EQ(lines[2], "AppCommon::appInit() --- end");
}

TEST_F(AppCommonTest, InitFillsStringsChoosesResolutionAndSilencesMissingFiles) {
    // Asserted before start-up, so that the false below is known to be the work of appInit.
    ASSERT_TRUE(engine::FileUtils::getInstance().isPopupNotify());
    ASSERT_TRUE(AppCommon::getInstance()->appInit());
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("appFullName"), "Vocalino");
    EXPECT_EQ(KpCCUtility::getCurrentResolution().designHeight, 568.0f);
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), engine::Size(320, 568));
    EXPECT_EQ(engine::Director::getInstance().getContentScaleFactor(), 2.0f);
    EXPECT_FALSE(engine::FileUtils::getInstance().isPopupNotify());

    // Capturing starts after appInit, whose own lines would otherwise break the check for silence.
    engine::LogCapture capture;
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("missing.png"), "");
    EXPECT_TRUE(capture.lines().empty());
}

// Two files exist in two folders with different contents, so the text read back tells which folder
// won: only.txt comes from app_publish, which stands ahead of class in the list.
TEST_F(AppCommonTest, ResolutionFolderIsSearchedFirstThenTheAppsFoldersInOrder) {
    root_.write("320x568/pic.png", "resolution");
    root_.write("class/pic.png", "class");
    root_.write("app_publish/only.txt", "publish");
    root_.write("class/only.txt", "class");
    root_.write("class/common/common.txt", "common");
    ASSERT_TRUE(AppCommon::getInstance()->appInit());
    auto& files = engine::FileUtils::getInstance();
    EXPECT_EQ(files.getStringFromFile("pic.png"), "resolution");
    EXPECT_EQ(files.getStringFromFile("only.txt"), "publish");
    EXPECT_EQ(files.getStringFromFile("common.txt"), "common");
}

TEST_F(AppCommonTest, SameObjectEveryTime) {
    ASSERT_TRUE(AppCommon::getInstance()->appInit());
    AppCommon* first = AppCommon::getInstance();
    // A copy, so that a later getInstance adding paths again would show as a difference.
    const Paths paths = first->getSearchPaths();
    EXPECT_EQ(AppCommon::getInstance(), first);
    EXPECT_EQ(AppCommon::getInstance()->getSearchPaths(), paths);
}

TEST_F(AppCommonTest, UninitReleasesTheStrings) {
    ASSERT_TRUE(AppCommon::getInstance()->appInit());
    AppCommon::getInstance()->appUninit();
    // Asking for the store after its release makes a new, empty one, and a key without a text is
    // answered with the key itself.
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("appFullName"), "appFullName");
}

}  // namespace

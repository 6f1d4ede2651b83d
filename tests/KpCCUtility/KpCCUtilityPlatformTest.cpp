/*
 * Checks which device model, platform and language KpCCUtility reports when the engine's picture
 * of the host is replaced by overrides. A test sets a platform or a system language on
 * Application, and a frame size on Director where the frame matters, then calls the function and
 * compares the answer. The overrides are static state that would leak into later tests, so the
 * fixture clears them, while its member supplies a new engine. The model tests need both platform
 * and frame to agree; the iOS and Android answers stay fixed whatever is set.
 */
#include "KpCCUtility/KpCCUtility.h"

#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Application;
using engine::Size;

// TearDown runs before the members are destroyed, so the overrides are cleared while engine_ still
// exists.
class KpCCUtilityPlatform : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
    void TearDown() override {
        Application::clearTargetPlatformOverride();
        Application::setSystemLanguageOverride("");
    }
};

// Pairs a function with its own name, because a function pointer cannot be looked up in
// DeviceCase::trueTests or printed in a failure.
struct ModelTest {
    const char* name;
    bool (*fn)();
};
// The strings must match those in the trueTests sets exactly. A misspelt name here would count as
// "expected false" and fail only where the function returns true.
const ModelTest kModelTests[] = {
    {"isIpad", KpCCUtility::isIpad},
    {"isIpad1", KpCCUtility::isIpad1},
    {"isIpad3", KpCCUtility::isIpad3},
    {"isIphone", KpCCUtility::isIphone},
    {"isIphone3", KpCCUtility::isIphone3},
    {"isIphone4", KpCCUtility::isIphone4},
    {"isIphone5", KpCCUtility::isIphone5},
    {"isIphone6", KpCCUtility::isIphone6},
    {"isIphone6plus", KpCCUtility::isIphone6plus},
};

// One platform and frame, with the names of the model tests that must answer true. Names left out
// must answer false, so an empty set means that nothing matches.
struct DeviceCase {
    int platform;
    Size frame;  // tried in both orientations
    std::set<std::string> trueTests;
};

TEST_F(KpCCUtilityPlatform, ModelTestsNeedThePlatformAndTheFrame) {
    const int ipad = Application::PlatformIpad;
    const int iphone = Application::PlatformIphone;
    const int android = Application::PlatformAndroid;
    const DeviceCase cases[] = {
        {ipad, {1024, 768}, {"isIpad", "isIpad1"}},
        {ipad, {2048, 1536}, {"isIpad", "isIpad3"}},
        {iphone, {480, 320}, {"isIphone", "isIphone3"}},
        {iphone, {960, 640}, {"isIphone", "isIphone4"}},
        {iphone, {1136, 640}, {"isIphone", "isIphone5"}},
        // The larger phones are not counted as isIphone.
        {iphone, {1334, 750}, {"isIphone6"}},
        {iphone, {1920, 1080}, {"isIphone6plus"}},
        // Right frame, wrong platform; right platform, wrong frame.
        {iphone, {1024, 768}, {}},
        {ipad, {960, 640}, {}},
        {iphone, {1334, 751}, {}},
        {android, {1024, 768}, {}},
        {android, {960, 640}, {}},
        {android, {1920, 1080}, {}},
        {Application::PlatformLinux, {2048, 1536}, {}},
    };
    // Each of the 14 cases runs in two orientations against the nine functions. {1024, 768} is
    // tried again as 768x1024, so a model test that compared width and height in one order only
    // would fail.
    for (const auto& c : cases) {
        Application::setTargetPlatformOverride(c.platform);
        for (Size frame : {c.frame, Size(c.frame.height, c.frame.width)}) {
            engine::Director::getInstance().setFrameSize(frame);
            for (const auto& t : kModelTests) {
                // Both sides are bool: count gives 1 for a listed name and 0 otherwise. On an iPad
                // with 2048x1536, isIpad and isIpad3 must be true and isIpad1 false in the same
                // pass.
                EXPECT_EQ(t.fn(), c.trueTests.count(t.name) == 1)
                    << t.name << " on platform " << c.platform << " frame " << frame.width << "x"
                    << frame.height;
            }
        }
    }
}

// The range runs one step past each end of the named platforms 0 to 6, so the unknown ids -1 and 7
// are covered too. The frames include ones that match an iPad or iPhone model, which must not sway
// the answer.
TEST_F(KpCCUtilityPlatform, AlwaysAndroidNeverIos) {
    for (int platform = -1; platform <= 7; ++platform) {
        Application::setTargetPlatformOverride(platform);
        for (Size frame : {Size(1024, 768), Size(1334, 750), Size(640, 960)}) {
            engine::Director::getInstance().setFrameSize(frame);
            EXPECT_FALSE(KpCCUtility::isIos()) << platform;
            EXPECT_TRUE(KpCCUtility::isAndroid()) << platform;
        }
    }
}

// Three of these frames, 1080x1920, 640x1136 and 1536x2048, do match a model on an iPhone or iPad.
// Only the platform keeps the answers false here.
TEST_F(KpCCUtilityPlatform, OnThePhonesItRunsOnNoIosModelMatches) {
    Application::setTargetPlatformOverride(Application::PlatformAndroid);
    for (Size frame :
         {Size(1080, 1920), Size(720, 1280), Size(1242, 2208), Size(640, 1136), Size(1536, 2048)}) {
        engine::Director::getInstance().setFrameSize(frame);
        for (const auto& t : kModelTests) EXPECT_FALSE(t.fn()) << t.name;
    }
}

TEST_F(KpCCUtilityPlatform, PlatformComesFromTheApplicationAndIsNamed) {
    // Read before any override is set, so this is the platform of the host itself; the test
    // expects to run on Linux.
    EXPECT_EQ(KpCCUtility::getCurrentTargetPlatform(), Application::PlatformLinux);
    Application::setTargetPlatformOverride(Application::PlatformAndroid);
    // The literal 3 pins the number behind PlatformAndroid, which the name table below relies on.
    EXPECT_EQ(KpCCUtility::getCurrentTargetPlatform(), 3);

    const std::pair<int, const char*> names[] = {
        {0, "Windows"}, {1, "Linux"},      {2, "MacOS"},   {3, "Android"},  {4, "Iphone"},
        {5, "Ipad"},    {6, "BlackBerry"}, {7, "unknown"}, {-1, "unknown"}, {100, "unknown"},
    };
    for (const auto& n : names) EXPECT_EQ(KpCCUtility::getTargetPlatformName(n.first), n.second);
}

// Ids 6 and 11 to 15 have no name of their own and share "en" with id 0, as do ids outside the
// range, such as -1 and 99.
TEST_F(KpCCUtilityPlatform, LanguageNamesWithEnglishForTheRest) {
    const std::pair<int, const char*> names[] = {
        {0, "en"},  {1, "zh"},  {2, "fr"},  {3, "it"},  {4, "de"},  {5, "es"},
        {6, "en"},  {7, "ru"},  {8, "ko"},  {9, "ja"},  {10, "hu"}, {11, "en"},
        {12, "en"}, {13, "en"}, {14, "en"}, {15, "en"}, {-1, "en"}, {99, "en"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(KpCCUtility::getLanguageName(n.first), n.second) << n.first;
    }
}

TEST_F(KpCCUtilityPlatform, CurrentLanguageIsTheSystemLanguage) {
    const std::pair<const char*, int> systems[] = {
        {"zh_CN.UTF-8", 1}, {"ru_RU.UTF-8", 7}, {"nl_NL", 6},
        {"ja", 9},          {"pt_BR", 11},      {"sv_SE", 0},
    };
    // The language part of the string decides: "ja" works without a territory and "zh_CN.UTF-8"
    // with both suffixes. "sv_SE" falls back to id 0.
    for (const auto& s : systems) {
        Application::setSystemLanguageOverride(s.first);
        EXPECT_EQ(KpCCUtility::getCurrentLanguage(), s.second) << s.first;
    }
    // The id keeps Dutch apart as 6, but its name is English. Code that picks files by name
    // therefore cannot tell the two languages apart.
    Application::setSystemLanguageOverride("nl_NL");
    EXPECT_EQ(KpCCUtility::getLanguageName(KpCCUtility::getCurrentLanguage()), "en");
}

// The vectors are compared element by element, so a changed order fails as well as a missing name.
// The list skips the ids that fall back to "en", which is why positions and ids part after "es":
// "ru" is at index 6 but has id 7.
TEST_F(KpCCUtilityPlatform, SupportedNamesAreTheTenInOrder) {
    const std::vector<std::string> names = KpCCUtility::getSupportedLanguageNames();
    EXPECT_EQ(names, (std::vector<std::string>{"en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja",
                                               "hu"}));
    // Every name getLanguageName can give is one of them.
    for (int id = -1; id <= 15; ++id) {
        const std::string name = KpCCUtility::getLanguageName(id);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << id;
    }
}

}  // namespace

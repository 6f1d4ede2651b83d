/*
 * Checks how Application works out the system language and the target platform, and how its one
 * live object is reached. The language comes from the process environment unless an override is
 * set, so the fixture saves and clears the locale variables before each test and restores them
 * afterwards. Overrides are static and outlast a test, which is why the fixture clears them too.
 * The last test builds an application on the stack and watches getInstance follow its lifetime.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Application;

// Saves the locale variables and the overrides, and puts them back after
// each test, so one case never leaks into another.
class ApplicationTest : public ::testing::Test {
protected:
    // In the order of lookup, first match first. The fixture itself needs only that the list is
    // complete: a variable missing here would let the machine's own locale into the tests.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The text is copied because unsetenv may invalidate the pointer getenv returned.
            // Whether the variable was set is kept apart from its text, so one that was set but
            // empty comes back empty instead of unset.
            saved_.push_back({name, v != nullptr, v ? v : ""});
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        // Overwrites what the test left, or removes it if the variable did not exist before. The
        // environment belongs to the whole process, so later tests would see anything left behind.
        for (const auto& s : saved_) {
            if (s.wasSet) {
                ::setenv(s.name, s.value.c_str(), 1);
            } else {
                ::unsetenv(s.name);
            }
        }
        Application::setSystemLanguageOverride("");
        Application::clearTargetPlatformOverride();
    }
    // nullptr leaves the variable unset.
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// In the four variable fields nullptr means unset and an empty string means set but empty; the
// table uses both. The language number and the code are expected separately because they can
// disagree: an unknown language counts as English but keeps its own code, as sv does.
struct LocaleCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int expected;
    const char* code;
};

TEST_F(ApplicationTest, SystemLanguageComesFromTheFirstLocaleVariableSet) {
    // The code is the part before the region, encoding or modifier, so de_DE@euro gives de, while
    // C and POSIX give en. A C in LANGUAGE is a real answer and hides the Chinese LANG. Empty
    // entries in the LANGUAGE list are skipped: ":it" gives it, and ":" names nothing, so LANG
    // decides.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Application::LanguageEnglish, "en"},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", Application::LanguageChinese, "zh"},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", Application::LanguageChinese, "zh"},
        {nullptr, nullptr, nullptr, "C", Application::LanguageEnglish, "en"},
        {nullptr, nullptr, nullptr, "POSIX", Application::LanguageEnglish, "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", Application::LanguageEnglish, "en"},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", Application::LanguageEnglish, "en"},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", Application::LanguageFrench, "fr"},
        {nullptr, nullptr, nullptr, "it_IT", Application::LanguageItalian, "it"},
        {nullptr, nullptr, nullptr, "de_DE@euro", Application::LanguageGerman, "de"},
        {nullptr, nullptr, nullptr, "es_ES.UTF-8", Application::LanguageSpanish, "es"},
        {nullptr, nullptr, nullptr, "nl_NL.UTF-8", Application::LanguageDutch, "nl"},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", Application::LanguageRussian, "ru"},
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", Application::LanguageKorean, "ko"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Application::LanguageJapanese, "ja"},
        {nullptr, nullptr, nullptr, "hu_HU.UTF-8", Application::LanguageHungarian, "hu"},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", Application::LanguagePortuguese, "pt"},
        {nullptr, nullptr, nullptr, "ar_EG.UTF-8", Application::LanguageArabic, "ar"},
        {nullptr, nullptr, nullptr, "nb_NO.UTF-8", Application::LanguageNorwegian, "nb"},
        {nullptr, nullptr, nullptr, "pl_PL.UTF-8", Application::LanguagePolish, "pl"},
        {nullptr, nullptr, nullptr, "sv_SE.UTF-8", Application::LanguageEnglish, "sv"},  // unknown
        // The order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
        {nullptr, nullptr, "de_DE.UTF-8", "zh_CN.UTF-8", Application::LanguageGerman, "de"},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8", Application::LanguageJapanese, "ja"},
        {"ru_RU", "ja_JP.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8", Application::LanguageRussian, "ru"},
        {"C", nullptr, nullptr, "zh_CN.UTF-8", Application::LanguageEnglish, "en"},
        // Set but empty counts as unset.
        {"", "", "", "ko_KR.UTF-8", Application::LanguageKorean, "ko"},
        {"", "", "", "", Application::LanguageEnglish, "en"},
        // LANGUAGE lists several: the first one named counts.
        {"zh_CN:en_US", nullptr, nullptr, "fr_FR.UTF-8", Application::LanguageChinese, "zh"},
        {":it", nullptr, nullptr, "fr_FR.UTF-8", Application::LanguageItalian, "it"},
        {":", nullptr, nullptr, "fr_FR.UTF-8", Application::LanguageFrench, "fr"},
    };
    for (const LocaleCase& c : cases) {
        // The helper skips nullptr, so without this a variable set by an earlier case would still
        // be there in the next.
        for (const char* name : kNames) ::unsetenv(name);
        set("LANGUAGE", c.language);
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        // Names the failing case in the message, with a dash for an unset variable to tell it from
        // an empty one.
        const std::string where = std::string("LANGUAGE=") + (c.language ? c.language : "-") +
                                  " LC_ALL=" + (c.lcAll ? c.lcAll : "-") +
                                  " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "-") +
                                  " LANG=" + (c.lang ? c.lang : "-");
        EXPECT_EQ(Application::getCurrentLanguage(), c.expected) << where;
        EXPECT_EQ(Application::getCurrentLanguageCode(), c.code) << where;
    }
}

// LANG stays French throughout, so any other answer must come from the override. Even xx and C
// give English and do not fall back to LANG; only the empty string hands the choice back to the
// environment.
TEST_F(ApplicationTest, OverrideWinsOverTheEnvironmentUntilCleared) {
    set("LANG", "fr_FR.UTF-8");
    struct Case {
        const char* code;
        int expected;
    };
    for (const Case& c :
         {Case{"zh", Application::LanguageChinese},
          Case{"zh_CN.UTF-8", Application::LanguageChinese},
          Case{"en", Application::LanguageEnglish}, Case{"xx", Application::LanguageEnglish},
          Case{"C", Application::LanguageEnglish}}) {
        // Each call replaces the override before it, so nothing needs clearing between the cases.
        Application::setSystemLanguageOverride(c.code);
        EXPECT_EQ(Application::getCurrentLanguage(), c.expected) << c.code;
    }
    Application::setSystemLanguageOverride("ru");
    EXPECT_EQ(Application::getCurrentLanguageCode(), "ru");
    Application::setSystemLanguageOverride("");
    EXPECT_EQ(Application::getCurrentLanguage(), Application::LanguageFrench);
    EXPECT_EQ(Application::getCurrentLanguageCode(), "fr");
}

TEST_F(ApplicationTest, PlatformIsLinuxUnlessOverridden) {
    // The bare number is checked as well as the name, so a renumbered enumerator fails here even
    // though both sides of the next check would change together.
    EXPECT_EQ(Application::getTargetPlatform(), 1);
    EXPECT_EQ(Application::getTargetPlatform(), Application::PlatformLinux);
    Application::setTargetPlatformOverride(Application::PlatformAndroid);
    EXPECT_EQ(Application::getTargetPlatform(), 3);
    Application::setTargetPlatformOverride(Application::PlatformIphone);
    EXPECT_EQ(Application::getTargetPlatform(), 4);
    Application::clearTargetPlatformOverride();
    EXPECT_EQ(Application::getTargetPlatform(), 1);
}

// Samples from both enumerations, compared with plain numbers. Inserting or moving an enumerator
// shifts those after it that have no value of their own, and callers that pass numbers would then
// mean something else.
TEST_F(ApplicationTest, IdentifiersAreNumberedAsTheHelperLibraryMapsThem) {
    EXPECT_EQ(Application::PlatformWindows, 0);
    EXPECT_EQ(Application::PlatformMacOS, 2);
    EXPECT_EQ(Application::PlatformIpad, 5);
    EXPECT_EQ(Application::PlatformBlackBerry, 6);
    EXPECT_EQ(Application::LanguageChinese, 1);
    EXPECT_EQ(Application::LanguageDutch, 6);
    EXPECT_EQ(Application::LanguageHungarian, 10);
    EXPECT_EQ(Application::LanguagePolish, 14);
}

// Stands in for a real application: it supplies the launch hook, notes that it was called and
// inherits the other hooks unchanged.
class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        return true;
    }
    bool launched = false;
};

TEST_F(ApplicationTest, TheLiveApplicationIsReachableWhileItLives) {
    // Holds only if no other Application is alive in the test process.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        RecordingApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
        // Called through the base pointer, so the flag shows that the call reaches the derived
        // class.
        EXPECT_TRUE(Application::getInstance()->applicationDidFinishLaunching());
        EXPECT_TRUE(app.launched);
        // The base hooks do nothing and do not fail.
        app.initGLContextAttrs();
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }
    // Leaving the block destroyed the application, and getInstance must not go on returning its
    // address.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace

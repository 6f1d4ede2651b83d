/*
 * Checks the app's text table by loading it into the shared string store and asking for texts in
 * two ways: by key and explicit language, and by key for the current user. The second way depends
 * on the system language, which a test overrides before the store is loaded. The store is one
 * shared object that outlives a test, so SetUp and TearDown both release it.
 */
#include "Classes/AppLocalStrings.h"

#include "KpCCUtility/KpCCResourceString.h"

#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected text. Some keys are themselves Chinese words, so a key handed back unchanged can
// look like a translation.
struct Row {
    const char* key;
    const char* lang;
    const char* text;
};

// The app's table as its screens expect it.
const Row kRows[] = {
    {"appFullName", "en", "Vocalino"},
    {"appFullName", "zh", "沃卡利诺"},
    {"appLanguage", "en", "English"},
    {"appLanguage", "zh", "中文"},
    {"appLanguage", "ru", "русский"},
    {"OK", "en", "OK"},
    {"OK", "zh", "确定"},
    {"OK", "ru", "OK"},
    {"Cancel", "en", "Cancel"},
    {"Cancel", "zh", "取消"},
    {"Cancel", "ru", "Отмена"},
    {"exitAndroidToast", "en", "Press again to exit"},
    {"exitAndroidToast", "zh", "再按一次退出程序"},
    {"exitAndroidToast", "ru", "Нажмите еще раз"},
    {"Settings", "en", "Settings"},
    {"Settings", "zh", "设置"},
    {"Feedback", "en", "Feedback"},
    {"Feedback", "zh", "意见反馈"},
    {"Remark", "en", "Remark"},
    {"Remark", "zh", "给我评价"},
    {"产品策划", "zh", "策划"},
    {"产品策划", "en", "Producer"},
    {"程序", "zh", "程序"},
    {"程序", "en", "Programming"},
    {"美术", "zh", "美术"},
    {"美术", "en", "Art"},
    {"语音", "zh", "语音"},
    {"语音", "en", "Voice"},
    {"语音：", "en", "Language:"},
    {"中文", "en", "中文"},
    {"英文", "en", "EN"},
    {"音效：", "en", "Sound Effect:"},
    {"关于我们：", "en", "About:"},
};

class AppLocalStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("en_US.UTF-8");
    }
    void TearDown() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("");
    }

    // A fresh store whose user language is the given system language.
    static KpCCResourceString* loadedFor(const char* systemLanguage) {
        // The old store goes first, so neither its texts nor its user language survive. Pointers
        // from an earlier call are dead after this.
        KpCCResourceString::releaseShared();
        engine::Application::setSystemLanguageOverride(systemLanguage);
        AppLocalStrings::init();
        return KpCCResourceString::shared();
    }
};

TEST_F(AppLocalStringsTest, EveryRowIsLoadedExactly) {
    AppLocalStrings::init();
    KpCCResourceString* s = KpCCResourceString::shared();
    for (const Row& r : kRows) EXPECT_EQ(s->getLocString(r.key, r.lang), r.text) << r.key;
    // The label colons are full-width in the keys, ASCII in the texts.
    EXPECT_EQ(s->getLocString("语音:", "en"), "语音:");
    // With an ASCII colon the key matches no row, and the key comes back instead of "Sound
    // Effect:".
    EXPECT_EQ(s->getLocString("音效:", "en"), "音效:");
}

TEST_F(AppLocalStringsTest, ChineseUser) {
    KpCCResourceString* s = loadedFor("zh_CN.UTF-8");
    ASSERT_EQ(s->getUserLang(), "zh");
    const std::pair<const char*, const char*> cases[] = {
        {"Cancel", "取消"},
        // The settings captions read Chinese (rows beyond the 33 of the
        // table the screens started from); the language button keeps "EN".
        {"语音：", "语音："},
        {"音效：", "音效："},
        {"关于我们：", "关于我们："},
        {"语音", "语音"},
        {"产品策划", "策划"},
        {"英文", "EN"},
        {"中文", "中文"},
        {"appFullName", "沃卡利诺"},
        {"not a key", "not a key"},
    };
    for (const auto& c : cases) EXPECT_EQ(s->getUserLocString(c.first), c.second) << c.first;
}

// A missing Russian row falls back to the English one, not to the key. The Chinese keys prove it,
// as "程序" gives "Programming"; "Settings" alone could not, its key and English text being equal.
TEST_F(AppLocalStringsTest, RussianUserFallsBackWhereNoRowExists) {
    KpCCResourceString* s = loadedFor("ru_RU.UTF-8");
    ASSERT_EQ(s->getUserLang(), "ru");
    const std::pair<const char*, const char*> cases[] = {
        {"Settings", "Settings"},   {"OK", "OK"},
        {"Cancel", "Отмена"},       {"程序", "Programming"},
        {"appLanguage", "русский"}, {"语音：", "Language:"},
    };
    for (const auto& c : cases) EXPECT_EQ(s->getUserLocString(c.first), c.second) << c.first;
}

TEST_F(AppLocalStringsTest, JapaneseUserGetsEnglishForEveryKey) {
    KpCCResourceString* s = loadedFor("ja_JP.UTF-8");
    ASSERT_EQ(s->getUserLang(), "ja");
    for (const Row& r : kRows) {
        // The English rows alone hold what this user should see; the others would compare against
        // the wrong language.
        if (std::string(r.lang) != "en") continue;
        EXPECT_EQ(s->getUserLocString(r.key), r.text) << r.key;
    }
    EXPECT_EQ(s->getUserLocString("appFullName"), "Vocalino");
    EXPECT_EQ(s->getUserLocString("程序"), "Programming");
}

// A lookup by explicit language does not fall back to English: "程序" comes back as it is, not as
// "Programming".
TEST_F(AppLocalStringsTest, EmptyLanguageGivesTheKey) {
    AppLocalStrings::init();
    KpCCResourceString* s = KpCCResourceString::shared();
    for (const Row& r : kRows) EXPECT_EQ(s->getLocString(r.key, ""), r.key);
}

// The pointer s is used across the second init, so init has to refill the same store; replacing
// the object would leave s dangling.
TEST_F(AppLocalStringsTest, InitAgainRestoresTheTableAndDropsOtherTexts) {
    AppLocalStrings::init();
    KpCCResourceString* s = KpCCResourceString::shared();
    s->setLocString("Cancel", "zh", "changed");
    s->setLocString("extra", "en", "Extra");
    AppLocalStrings::init();
    EXPECT_EQ(s->getLocString("Cancel", "zh"), "取消");
    // The key and the added text differ in their first letter, so "extra" shows that the text is
    // gone.
    EXPECT_EQ(s->getLocString("extra", "en"), "extra");
}

// Each step asks shared() again because uninit destroys the store and a kept pointer would dangle.
// The last step shows that the table can be loaded anew after a release.
TEST_F(AppLocalStringsTest, UninitReleasesTheStore) {
    AppLocalStrings::init();
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("appFullName"), "Vocalino");
    AppLocalStrings::uninit();
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("appFullName"), "appFullName");
    AppLocalStrings::init();
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("appFullName"), "Vocalino");
}

}  // namespace

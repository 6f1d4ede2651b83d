#include "KpCCUtility/KpCCResourceString.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char kUserLanguageKey[] = "KP_CC_USER_DEFAULT_USER_LANGUAGE";

class KpCCResourceStringTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        KpCCResourceString::releaseShared();
        auto backend = std::make_unique<engine::MemorySettingsBackend>();
        backend_ = backend.get();
        engine::SettingsStore::getInstance().setBackend(std::move(backend));
        engine::Application::setSystemLanguageOverride("en_US.UTF-8");
    }
    void TearDown() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("");
    }

    // A small table of the shapes that matter: a key in several languages,
    // one with English only, one without English.
    static KpCCResourceString* filled() {
        KpCCResourceString* s = KpCCResourceString::shared();
        s->setLocString("Cancel", "en", "Cancel");
        s->setLocString("Cancel", "zh", "取消");
        s->setLocString("Cancel", "ru", "Отмена");
        s->setLocString("音效\uFF1A", "en", "Sound Effect:");
        s->setLocString("策划", "zh", "策划");
        return s;
    }

    engine::MemorySettingsBackend* backend_ = nullptr;
};

TEST_F(KpCCResourceStringTest, LookupFallsBackToEnglishThenToTheKey) {
    KpCCResourceString* s = filled();
    struct {
        const char* key;
        const char* lang;
        const char* text;
    } cases[] = {
        {"Cancel", "zh", "取消"},
        {"Cancel", "ru", "Отмена"},
        {"Cancel", "ja", "Cancel"},  // no ja row: English
        {"Cancel", "en", "Cancel"},
        {"音效\uFF1A", "zh", "Sound Effect:"},
        {"策划", "zh", "策划"},
        {"策划", "ru", "策划"},  // neither ru nor en: the key
        {"missing", "zh", "missing"},
        {"cancel", "en", "cancel"},  // keys compare exactly
        {"Cancel", "ZH", "Cancel"},  // and so do languages
        // The empty language answers the key even where texts exist.
        {"Cancel", "", "Cancel"},
        {"音效\uFF1A", "", "音效\uFF1A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s->getLocString(c.key, c.lang), c.text) << c.key << "/" << c.lang;
    }
}

TEST_F(KpCCResourceStringTest, SettingAgainReplacesAndResetEmpties) {
    KpCCResourceString* s = filled();
    s->setLocString("Cancel", "zh", "取消了");
    EXPECT_EQ(s->getLocString("Cancel", "zh"), "取消了");
    EXPECT_EQ(s->getLocString("Cancel", "ru"), "Отмена");
    s->resetLocStrings();
    EXPECT_EQ(s->getLocString("Cancel", "zh"), "Cancel");
    EXPECT_EQ(s->getLocString("音效\uFF1A", "en"), "音效\uFF1A");
}

TEST_F(KpCCResourceStringTest, UserLanguageDefaultsToTheSystemLanguageCode) {
    const std::pair<const char*, const char*> systems[] = {
        {"zh_CN.UTF-8", "zh"}, {"ru_RU", "ru"}, {"ja_JP", "ja"},
        {"nl_NL", "en"},       {"pt_BR", "en"}, {"C", "en"},
    };
    for (const auto& sys : systems) {
        KpCCResourceString::releaseShared();
        engine::Application::setSystemLanguageOverride(sys.first);
        KpCCResourceString* s = KpCCResourceString::shared();
        EXPECT_EQ(s->getSystemLang(), sys.second) << sys.first;
        EXPECT_EQ(s->getUserLang(), sys.second) << sys.first;
    }
}

TEST_F(KpCCResourceStringTest, StoredUserLanguageWinsAndIsReadOnce) {
    engine::SettingsStore::getInstance().setStringForKey(kUserLanguageKey, "ru");
    engine::Application::setSystemLanguageOverride("zh_CN.UTF-8");
    KpCCResourceString* s = filled();
    EXPECT_EQ(s->getUserLang(), "ru");
    EXPECT_EQ(s->getSystemLang(), "zh");
    EXPECT_EQ(s->getUserLocString("Cancel"), "Отмена");
    EXPECT_EQ(s->getSystemLocString("Cancel"), "取消");

    engine::SettingsStore::getInstance().setStringForKey(kUserLanguageKey, "en");
    EXPECT_EQ(KpCCResourceString::shared()->getUserLang(), "ru");
    KpCCResourceString::releaseShared();
    EXPECT_EQ(KpCCResourceString::shared()->getUserLang(), "en");
}

TEST_F(KpCCResourceStringTest, SetUserLangStoresAndFlushes) {
    KpCCResourceString* s = filled();
    const int saves = backend_->getSaveCount();
    s->setUserLang("zh");
    EXPECT_EQ(s->getUserLang(), "zh");
    EXPECT_EQ(s->getUserLocString("Cancel"), "取消");
    EXPECT_EQ(backend_->getSaveCount(), saves + 1);
    const auto saved = backend_->load();
    ASSERT_EQ(saved.count(kUserLanguageKey), 1u);
    EXPECT_EQ(saved.at(kUserLanguageKey).getType(), engine::Value::Type::String);
    EXPECT_EQ(saved.at(kUserLanguageKey).asString(), "zh");
}

TEST_F(KpCCResourceStringTest, ReleasedStoreComesBackEmpty) {
    KpCCResourceString* s = filled();
    EXPECT_EQ(s->getLocString("Cancel", "zh"), "取消");
    KpCCResourceString::releaseShared();
    KpCCResourceString::releaseShared();  // nothing left to release
    s = KpCCResourceString::shared();
    EXPECT_EQ(s->getLocString("Cancel", "zh"), "Cancel");
    s->setLocString("Cancel", "zh", "取消");
    EXPECT_EQ(KpCCResourceString::shared()->getLocString("Cancel", "zh"), "取消");
}

class KpCCResourceStringFiles : public KpCCResourceStringTest {
protected:
    void SetUp() override {
        KpCCResourceStringTest::SetUp();
        root_.write("class/about-zh.png", "zh");
        root_.write("class/about.png", "base");
        root_.write("class/readme-zh", "zh");
        root_.write("class/icon.v2-zh.png", "zh");
        root_.write("top-ru.txt", "ru");  // at the resource root itself
        engine::FileUtils::getInstance().setResourceRoot(root_.path());
        engine::FileUtils::getInstance().setSearchPaths({"320x568", "class"});
    }
    testsupport::TempFolder root_;
};

TEST_F(KpCCResourceStringFiles, VariantWhenItExistsElseTheNameAsGiven) {
    KpCCResourceString* s = KpCCResourceString::shared();
    struct {
        const char* file;
        const char* lang;
        const char* result;
    } cases[] = {
        {"about.png", "zh", "about-zh.png"},
        {"about.png", "ru", "about.png"},  // no such variant
        {"readme", "zh", "readme-zh"},     // no point: the language goes last
        {"readme", "en", "readme"},
        {"icon.v2.png", "zh", "icon.v2-zh.png"},  // only the last point splits
        {"icon.v2.png", "en", "icon.v2.png"},
        {"top.txt", "ru", "top-ru.txt"},
        {"missing.png", "zh", "missing.png"},
    };
    engine::FileUtils::getInstance().setPopupNotify(true);
    engine::LogCapture capture;
    for (const auto& c : cases) {
        EXPECT_EQ(s->getLocResource(c.file, c.lang), c.result) << c.file << "/" << c.lang;
    }
    // Looking for a variant is no failure: nothing is logged, and the
    // missing-file notice is left as it was.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
    EXPECT_TRUE(engine::FileUtils::getInstance().isPopupNotify());
}

TEST_F(KpCCResourceStringFiles, UserAndSystemVariants) {
    engine::Application::setSystemLanguageOverride("zh_CN.UTF-8");
    KpCCResourceString* s = KpCCResourceString::shared();
    s->setUserLang("ru");
    EXPECT_EQ(s->getUserLocResource("about.png"), "about.png");
    EXPECT_EQ(s->getUserLocResource("top.txt"), "top-ru.txt");
    EXPECT_EQ(s->getSystemLocResource("about.png"), "about-zh.png");
    EXPECT_EQ(s->getSystemLocResource("top.txt"), "top.txt");
}

}  // namespace

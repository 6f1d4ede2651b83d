#include "KpCCUtility/KpCCAnimation.h"

#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::RefPtr;

class KpCCAnimationTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(
            std::make_unique<engine::MemorySettingsBackend>());
        engine::Application::setSystemLanguageOverride("zh_CN.UTF-8");
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        KpCCResourceString::releaseShared();
        engine::SettingsStore::getInstance().setBackend(nullptr);
        engine::Application::setSystemLanguageOverride("");
    }
    // A picture whose width tells it apart.
    void picture(const std::string& name, int width) {
        ASSERT_TRUE(testsupport::writePicture(
            dir.path() + "/" + name, testsupport::solidImage(width, 1, testsupport::kRed)));
    }
    static std::vector<int> widths(const RefPtr<engine::Animation>& a) {
        std::vector<int> w;
        for (const auto& f : a->getFrames())
            w.push_back(static_cast<int>(f->getRectInPixels().size.width));
        return w;
    }

    testsupport::TempFolder dir;
};

TEST_F(KpCCAnimationTest, SpeakingAnimationIsFourPicturesHalfASecondEachPlayedOnce) {
    for (int i = 1; i <= 4; ++i) picture("language_speaking_" + std::to_string(i) + ".png", 10 * i);
    engine::TextureCache::getInstance().setContentScaleFactor(2.0f);
    auto a = KpCCAnimation::animationWithFile("language_speaking_", ".png", 1, 4, 0.5f);
    engine::TextureCache::getInstance().setContentScaleFactor(1.0f);
    ASSERT_TRUE(a);
    // Each frame is the whole picture, in pixels, at any content scale.
    EXPECT_EQ(widths(a), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_FLOAT_EQ(a->getDuration(), 2.0f);
}

TEST_F(KpCCAnimationTest, FrameCountOutsideOneTo99IsAnAssertionAndNull) {
    for (int i = 0; i < 99; ++i) picture("n" + std::to_string(i) + ".png", 1);
    {
        engine::LogCapture log;
        auto a = KpCCAnimation::animationWithFile("n", ".png", 0, 99, 0.1f);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->getFrames().size(), 99u);
        EXPECT_TRUE(KpCCAnimation::animationWithFrame("n", ".png", 0, 99, 0.1f));
        EXPECT_EQ(log.count("invalid frameCount."), 0);
    }
    for (unsigned int count : {0u, 100u}) {
        SCOPED_TRACE(count);
        engine::LogCapture log;
        EXPECT_FALSE(KpCCAnimation::animationWithFile("n", ".png", 0, count, 0.1f));
        EXPECT_FALSE(KpCCAnimation::animationWithFrame("n", ".png", "en", 0, count, 0.1f));
        ASSERT_EQ(log.count("invalid frameCount."), 2);
        EXPECT_TRUE(log.contains("KpCCUtility/KpCCAnimation"));
        EXPECT_TRUE(log.contains("animationWithFile"));
        EXPECT_TRUE(log.contains("animationWithFrame"));
    }
}

TEST_F(KpCCAnimationTest, NumbersArePlainDecimalFromTheStartNumber) {
    picture("d0.png", 1);
    for (int i = 8; i <= 11; ++i) picture("d" + std::to_string(i) + ".png", i);
    picture("d010.png", 99);  // never asked for: no padding
    auto zero = KpCCAnimation::animationWithFile("d", ".png", 0, 1, 1.0f);
    ASSERT_TRUE(zero);
    EXPECT_EQ(widths(zero), (std::vector<int>{1}));
    auto tens = KpCCAnimation::animationWithFile("d", ".png", 8, 4, 1.0f);
    ASSERT_TRUE(tens);
    EXPECT_EQ(widths(tens), (std::vector<int>{8, 9, 10, 11}));
}

TEST_F(KpCCAnimationTest, OneMissingPictureFailsThePictureForm) {
    picture("m1.png", 1);
    picture("m2.png", 2);
    picture("m4.png", 4);
    engine::LogCapture log;
    EXPECT_FALSE(KpCCAnimation::animationWithFile("m", ".png", 1, 4, 0.5f));
    EXPECT_EQ(log.count("m3.png"), 1);
}

TEST_F(KpCCAnimationTest, LanguageVariantsOfPicturesWhereTheyExist) {
    picture("flag1.png", 1);
    picture("flag2.png", 2);
    picture("flag1-zh.png", 11);
    picture("flag2-en.png", 22);
    EXPECT_EQ(widths(KpCCAnimation::animationWithFile("flag", ".png", "zh", 1, 2, 1.0f)),
              (std::vector<int>{11, 2}));
    // The device speaks Chinese; the user chose English.
    EXPECT_EQ(widths(KpCCAnimation::animationWithSystemLocFile("flag", ".png", 1, 2, 1.0f)),
              (std::vector<int>{11, 2}));
    KpCCResourceString::shared()->setUserLang("en");
    EXPECT_EQ(widths(KpCCAnimation::animationWithUserLocFile("flag", ".png", 1, 2, 1.0f)),
              (std::vector<int>{1, 22}));
}

TEST_F(KpCCAnimationTest, SheetFramesByNameWithOptionalLanguageMissingOnesLeftOut) {
    picture("walk.png", 40);
    dir.write("walk.plist",
              "<plist><dict><key>frames</key><dict>"
              "<key>walk_1.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>"
              "<key>walk_2.png</key><dict><key>frame</key><string>{{0,0},{2,1}}</string></dict>"
              "<key>walk_4.png</key><dict><key>frame</key><string>{{0,0},{4,1}}</string></dict>"
              "<key>walk_3-en.png</key><dict><key>frame</key><string>{{0,0},{30,1}}</string>"
              "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "</dict></dict></plist>");
    PlistAnimation walk;
    walk.plistFiles = {"walk.plist"};
    walk.framePrefix = "walk_";
    walk.frameSuffix = ".png";
    walk.startIndex = 1;
    walk.frameCount = 4;
    walk.frameDelay = 0.25f;
    auto a = KpCCAnimation::animationWithPlistAnimation(walk);
    ASSERT_TRUE(a);
    // Frame 3 exists only as "walk_3-en.png": without a language no "-".
    EXPECT_EQ(widths(a), (std::vector<int>{1, 2, 4}));
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_EQ(widths(KpCCAnimation::animationWithFrame("walk_", ".png", "en", 1, 4, 0.25f)),
              (std::vector<int>{30}));

    KpCCAnimation::removeFramesWithPlistAnimation(walk);
    auto none = KpCCAnimation::animationWithFrame("walk_", ".png", 1, 4, 0.25f);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->getFrames().empty());
}

TEST_F(KpCCAnimationTest, ClearUnusedCacheDropsFramesFirstThenTheirPictures) {
    picture("sheet.png", 8);
    dir.write("sheet.plist",
              "<plist><dict><key>frames</key><dict>"
              "<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>"
              "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "</dict></dict></plist>");
    picture("held.png", 3);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    auto held = engine::TextureCache::getInstance().addImage("held.png");
    ASSERT_EQ(engine::TextureCache::getInstance().getTextureCount(), 2u);
    // The sheet's picture is held only by its unused frame: one call frees both.
    KpCCUtility::clearUnusedCache();
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("a"));
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureCount(), 1u);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("held.png"), held);
}

}  // namespace

#include "engine/render/TextureCache.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "support/HostilePictures.h"
#include "support/TempFolder.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::FileUtils::getInstance().setSearchPaths({"hd", ""});
        dir.makeFolder("hd");
        ASSERT_TRUE(testsupport::writePicture(dir.path() + "/hd/key.png",
                                              testsupport::solidImage(20, 10, testsupport::kRed)));
    }
    void TearDown() override {
        cache.removeAllTextures();
        cache.setContentScaleFactor(1.0f);
        engine::FileUtils::getInstance().reset();
    }
    testsupport::TempFolder dir;
    TextureCache& cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, OnePictureUnderItsFullPathSizedInPoints) {
    cache.setContentScaleFactor(2.0f);
    auto byName = cache.addImage("key.png");
    ASSERT_TRUE(byName);
    auto byPath = cache.addImage(dir.path() + "/hd/key.png");
    EXPECT_EQ(byName, byPath);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(byName->getPath(), dir.path() + "/hd/key.png");
    EXPECT_EQ(byName->getPixelsWide(), 20);
    EXPECT_EQ(byName->getContentSize(), engine::Size(10, 5));
    EXPECT_TRUE(byName->isOpaque());
    EXPECT_EQ(cache.getTextureForKey("key.png"), byName);
    // The factor set later applies to what is cached.
    cache.setContentScaleFactor(1.0f);
    EXPECT_EQ(byName->getContentSize(), engine::Size(20, 10));
}

TEST_F(TextureCacheTest, MissingAndBrokenPicturesGiveNullWithOneLine) {
    dir.write("bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "truncated");
    dir.write("empty.png", "");
    dir.write("claims.png", testsupport::pngClaiming(46500, 46500, 0));
    // Sparse: three gigabytes that take no room, refused before reading.
    dir.write("huge.png", "");
    std::filesystem::resize_file(dir.path() + "/huge.png", 3ULL << 30);
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {{"nowhere.png", "No file found at nowhere.png"},
                 {"bad.png", "cannot read picture"},
                 {"empty.png", "empty file"},
                 {"claims.png", "46500x46500"},
                 {"huge.png", "too large"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::LogCapture log;
        EXPECT_FALSE(cache.addImage(c.file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(cache.getTextureCount(), 0u);
    // A missing file is no news with the file notice off.
    engine::FileUtils::getInstance().setPopupNotify(false);
    engine::LogCapture log;
    EXPECT_FALSE(cache.addImage("nowhere.png"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureCacheTest, OnlyTexturesNoOneHoldsAreDropped) {
    ASSERT_TRUE(testsupport::writePicture(dir.path() + "/other.png",
                                          testsupport::solidImage(2, 2, testsupport::kClear)));
    auto held = cache.addImage("key.png");
    EXPECT_FALSE(cache.addImage("other.png")->isOpaque());
    EXPECT_EQ(cache.getTextureCount(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("key.png"), held);
    EXPECT_FALSE(cache.getTextureForKey("other.png"));
    // A texture dropped while held stays alive for its holder.
    cache.removeAllTextures();
    EXPECT_EQ(held->getPixelsWide(), 20);
}

}  // namespace

#include "engine/render/TextureCache.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"
#include "support/HostilePictures.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::FileUtils::getInstance().setSearchPaths({"hd", ""});
        dir.makeFolder("hd");
        ASSERT_TRUE(testsupport::writePicture(dir.path() + "/hd/key.png",
                                              testsupport::solidImage(20, 10, testsupport::kRed)));
    }
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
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

// A picture is laid out from its header and decoded when first drawn, so a
// host that draws nothing decodes nothing; one whose pixels turn out broken
// is reported then and drawn clear at the size the layout already uses.
TEST_F(TextureCacheTest, PixelsAreDecodedOnFirstUseOnly) {
    cache.setContentScaleFactor(2.0f);
    auto texture = cache.addImage("key.png");
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getPixelsWide(), 20);
    EXPECT_EQ(texture->getPixelsHigh(), 10);
    EXPECT_EQ(texture->getContentSize(), engine::Size(10, 5));
    EXPECT_FALSE(texture->hasPixels()) << "sizes need no pixels";
    const uint64_t version = texture->getVersion();
    EXPECT_TRUE(texture->isOpaque());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_TRUE(testsupport::pixelAt(texture->getImage(), 19, 9) == testsupport::kRed);
    EXPECT_EQ(texture->getVersion(), version) << "decoding is no change of picture";

    // The header of a good file with its pixel data cut short.
    std::ifstream in(dir.path() + "/hd/key.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t idat = whole.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    dir.write("cut.png", whole.substr(0, idat + 8));
    engine::LogCapture log;
    auto cut = cache.addImage("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getPixelsWide(), 20);
    EXPECT_TRUE(log.lines().empty());
    const engine::Image& pixels = cut->getImage();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read picture " + dir.path() + "/cut.png"),
              std::string::npos)
        << log.lines()[0];
    ASSERT_EQ(pixels.width, 20);
    ASSERT_EQ(pixels.height, 10);
    EXPECT_TRUE(testsupport::pixelAt(pixels, 5, 5) == testsupport::kClear);
    EXPECT_FALSE(cut->isOpaque());
    cut->getImage();
    EXPECT_EQ(log.lines().size(), 1u) << "said once";
}

// A renderer that keeps its own copy releases a picture's pixels; whoever
// asks for them later gets the same pixels from the file again, and a
// picture whose file failed keeps its clear pixels without a second word.
TEST_F(TextureCacheTest, ReleasedPixelsComeBackTheSame) {
    auto texture = cache.addImage("key.png");
    ASSERT_TRUE(texture);
    const std::vector<uint8_t> first = texture->getImage().rgba;
    const uint64_t version = texture->getVersion();
    texture->releasePixels();
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_TRUE(texture->isOpaque());
    EXPECT_FALSE(texture->hasPixels()) << "opacity is known without the pixels";
    EXPECT_EQ(texture->getImage().rgba, first);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getVersion(), version) << "the same picture";

    // Pixels made in memory have nothing to come back from: they stay.
    auto made = engine::Texture2D::create(testsupport::solidImage(3, 2, testsupport::kRed));
    made->releasePixels();
    EXPECT_TRUE(made->hasPixels());
    EXPECT_TRUE(testsupport::pixelAt(made->getImage(), 2, 1) == testsupport::kRed);

    // A good header with its pixel data cut short.
    std::ifstream in(dir.path() + "/hd/key.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.write("cut.png", whole.substr(0, whole.find("IDAT") + 8));
    engine::LogCapture log;
    auto cut = cache.addImage("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getImage().width, 20);
    cut->releasePixels();
    EXPECT_TRUE(testsupport::pixelAt(cut->getImage(), 19, 9) == testsupport::kClear);
    EXPECT_EQ(log.lines().size(), 1u) << "said once";
}

// A renderer that keeps its own copy has a picture written straight into
// its rows: the pixels of the file, nothing past each row touched, and none
// held by the texture afterwards. A broken file is said once and written
// clear; pixels made in memory are copied and stay.
TEST_F(TextureCacheTest, PicturesAreWrittenStraightIntoARenderersRows) {
    engine::Image picture = testsupport::solidImage(7, 3, testsupport::kRed);
    testsupport::fillRect(picture, 0, 0, 4, 2, testsupport::Rgba{10, 20, 30, 128});
    ASSERT_TRUE(testsupport::writePicture(dir.path() + "/mixed.png", picture));
    std::ifstream in(dir.path() + "/hd/key.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.write("cut.png", whole.substr(0, whole.find("IDAT") + 8));

    struct Rows {
        explicit Rows(int w, int h) : width(w), height(h), data(pitch() * h, 0xAB) {}
        std::size_t pitch() const { return static_cast<std::size_t>(width) * 4 + 8; }
        engine::PixelRows view() { return {data.data(), width, height, pitch()}; }
        // The pixels of each row, and whether anything past them moved.
        engine::Image pixels() const {
            engine::Image out(width, height);
            for (int y = 0; y < height; ++y) {
                std::copy_n(data.begin() + static_cast<long>(y * pitch()), width * 4,
                            out.pixel(0, y));
            }
            return out;
        }
        bool paddingUntouched() const {
            for (int y = 0; y < height; ++y) {
                for (std::size_t x = static_cast<std::size_t>(width) * 4; x < pitch(); ++x) {
                    if (data[y * pitch() + x] != 0xAB) return false;
                }
            }
            return true;
        }
        int width, height;
        std::vector<uint8_t> data;
    };

    struct Case {
        const char* file;
        engine::Image want;
        bool opaque;
    };
    const Case cases[] = {{"key.png", testsupport::solidImage(20, 10, testsupport::kRed), true},
                          {"mixed.png", picture, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto texture = cache.addImage(c.file);
        ASSERT_TRUE(texture);
        Rows rows(texture->getPixelsWide(), texture->getPixelsHigh());
        engine::LogCapture log;
        texture->writePixelsInto(rows.view());
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(rows.pixels().rgba, c.want.rgba);
        EXPECT_TRUE(rows.paddingUntouched());
        EXPECT_FALSE(texture->hasPixels()) << "the renderer's rows are the only copy";
        EXPECT_EQ(texture->isOpaque(), c.opaque);
        EXPECT_FALSE(texture->hasPixels()) << "opacity was seen in the rows";
        EXPECT_EQ(texture->getImage().rgba, c.want.rgba) << "and the file still gives them";
    }

    auto cut = cache.addImage("cut.png");
    ASSERT_TRUE(cut);
    Rows rows(20, 10);
    engine::LogCapture log;
    cut->writePixelsInto(rows.view());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read picture " + dir.path() + "/cut.png"),
              std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(rows.pixels().rgba, engine::Image(20, 10).rgba) << "clear";
    EXPECT_TRUE(rows.paddingUntouched());
    EXPECT_FALSE(cut->isOpaque());
    cut->writePixelsInto(rows.view());
    EXPECT_TRUE(testsupport::pixelAt(cut->getImage(), 19, 9) == testsupport::kClear);
    EXPECT_EQ(log.lines().size(), 1u) << "said once";

    auto made = engine::Texture2D::create(testsupport::solidImage(3, 2, testsupport::kBlue));
    Rows madeRows(3, 2);
    made->writePixelsInto(madeRows.view());
    EXPECT_EQ(madeRows.pixels().rgba, testsupport::solidImage(3, 2, testsupport::kBlue).rgba);
    EXPECT_TRUE(made->hasPixels()) << "pixels made in memory stay";
}

// A decoder that only decodes still fills rows: its picture is copied in,
// and one of another size than the rows is refused, saying both sizes.
TEST(ImageDecoderTest, ADecoderWithoutRowsOfItsOwnCopiesItsPicture) {
    class OnlyDecodes : public engine::ImageDecoder {
    public:
        bool decode(const unsigned char*, std::size_t, engine::Image* out, std::string*) override {
            *out = testsupport::solidImage(3, 2, testsupport::kGreen);
            return true;
        }
    } decoder;
    std::vector<uint8_t> buffer(3 * 4 * 2 + 4, 0xAB);
    std::string error;
    ASSERT_TRUE(
        decoder.decodeInto(nullptr, 0, engine::PixelRows{buffer.data(), 3, 2, 3 * 4 + 4}, &error))
        << error;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = buffer.data() + y * 16 + x * 4;
            EXPECT_TRUE((testsupport::Rgba{p[0], p[1], p[2], p[3]}) == testsupport::kGreen);
        }
    }
    EXPECT_EQ(buffer[12], 0xAB) << "past the first row";
    EXPECT_FALSE(
        decoder.decodeInto(nullptr, 0, engine::PixelRows{buffer.data(), 2, 2, 2 * 4}, &error));
    EXPECT_EQ(error, "3x2 pixels where its header says 2x2");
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

#include "engine/backends/sdl2/SdlImageDecoder.h"

#include "engine/backends/sdl2/PngWriter.h"
#include "engine/render/Image.h"
#include "support/HostilePictures.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <SDL.h>

// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Image;
using engine::SdlImageDecoder;

bool decode(const std::string& bytes, Image* out, std::string* error) {
    return SdlImageDecoder().decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(), out, error);
}

std::string pngOf(const Image& image) {
    std::string png;
    std::string error;
    EXPECT_TRUE(engine::PngWriter::encode(
        image,
        [&png](const void* data, std::size_t size, std::string*) {
            png.append(static_cast<const char*>(data), size);
            return true;
        },
        &error))
        << error;
    return png;
}

// A baseline JPEG of the picture's colours, alpha dropped.
std::string jpegOf(const Image& image) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(image.width);
    jpeg.image_height = static_cast<JDIMENSION>(image.height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 100, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c)
                row[static_cast<std::size_t>(x) * 3 + c] = image.pixel(x, y)[c];
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The same JPEG with another size in its frame header (JPEG has no checksum).
std::string withJpegSize(std::string jpeg, unsigned width, unsigned height) {
    const std::size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width);
    return jpeg;
}

TEST(SdlImageDecoderTest, PngAndJpegAreDecodedToTheirPixels) {
    Image picture = testsupport::solidImage(6, 4, testsupport::kRed);
    testsupport::fillRect(picture, 0, 0, 3, 2, testsupport::Rgba{10, 20, 30, 128});
    Image back;
    std::string error;
    ASSERT_TRUE(decode(pngOf(picture), &back, &error)) << error;
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.rgba, picture.rgba);

    Image grey = testsupport::solidImage(16, 8, testsupport::Rgba{128, 128, 128, 255});
    ASSERT_TRUE(decode(jpegOf(grey), &back, &error)) << error;
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 8);
    const testsupport::Rgba seen = testsupport::pixelAt(back, 5, 5);
    EXPECT_NEAR(seen.r, 128, 2);
    EXPECT_EQ(seen.a, 255);
}

// A file of a few kilobytes may claim gigabytes of pixels: the header is
// read first and such a picture refused before a pixel is decoded.
TEST(SdlImageDecoderTest, APictureBeyondTheLimitsIsRefusedFromItsHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // found in the error
    };
    const std::string jpeg = jpegOf(testsupport::solidImage(16, 16, testsupport::kBlue));
    const std::vector<Case> cases = {
        {"46500x46500 grey", testsupport::pngClaiming(46500, 46500, 0), "46500x46500"},
        {"24000x24000 RGBA", testsupport::pngClaiming(24000, 24000, 6), "24000x24000"},
        {"60000x60000 RGB", testsupport::pngClaiming(60000, 60000, 2), "60000x60000"},
        {"one side too long", testsupport::pngClaiming(16385, 1, 6), "16385x1"},
        {"past the pixel budget", testsupport::pngClaiming(8192, 8192, 6), "8192x8192"},
        {"budget plus a row", testsupport::pngClaiming(4096, 4097, 0), "4096x4097"},
        {"JPEG 60000x60000", withJpegSize(jpeg, 60000, 60000), "60000x60000"},
        {"no width", testsupport::pngClaiming(0, 16, 6), "IHDR"},
        {"a BMP", std::string("BM") + std::string(60, '\0'), "not a PNG or JPEG"},
        {"text", "my shopping list", "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image out;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, &out, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.isEmpty());
    }
}

// The budget's edge is a picture like any other; a short one only fails on
// its missing rows.
TEST(SdlImageDecoderTest, APictureAtTheBudgetIsDecoded) {
    Image wide(SdlImageDecoder::kMaxSide, 1);
    Image back;
    std::string error;
    ASSERT_TRUE(decode(pngOf(wide), &back, &error)) << error;
    EXPECT_EQ(back.width, SdlImageDecoder::kMaxSide);
    EXPECT_FALSE(decode(testsupport::pngClaiming(4096, 4096, 0), &back, &error));
    EXPECT_EQ(error.find("larger"), std::string::npos) << error;
}

}  // namespace

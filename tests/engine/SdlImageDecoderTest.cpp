/*
 * Checks that PNG and JPEG bytes become the right RGBA pixels, and that pictures claiming too many
 * pixels are refused. The input is built in memory: helpers encode an image as PNG or JPEG,
 * assemble a palette PNG chunk by chunk, or rewrite the size in a JPEG's header. The same kinds of
 * picture go through decode(), which fills an Image, and decodeInto(), which writes into rows the
 * caller provides, and the first serves as the reference for the second.
 */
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

// Uses a new decoder for every call, so nothing can carry over from one picture to the next.
bool decode(const std::string& bytes, Image* out, std::string* error) {
    return SdlImageDecoder().decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(), out, error);
}

std::string pngOf(const Image& image) {
    std::string error;
    std::string png = testsupport::pngBytes(image, &error);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns a string. A failure here therefore goes on with empty bytes.
    EXPECT_FALSE(png.empty()) << error;
    return png;
}

// A baseline JPEG of the picture's colours, alpha dropped.
std::string jpegOf(const Image& image) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    // The library keeps a pointer to the error manager, so it has to live as long as the
    // compressor. The standard one ends the process on a fatal error.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one and enlarges it as needed. The pointer and size
    // are final only after jpeg_finish_compress, and freeing the memory is left to the caller.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(image.width);
    jpeg.image_height = static_cast<JDIMENSION>(image.height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    // Even at quality 100 JPEG is not exact, hence the tolerance where its pixels are compared.
    jpeg_set_quality(&jpeg, 100, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Three of the four bytes of a pixel are copied, giving a row of packed RGB.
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
    // The marker is followed by two bytes of length and one of precision, so the height starts at
    // offset 5 and the width at 7, high byte first: 60000 is 0xEA60 and is written as EA, 60.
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
    // PNG is lossless, so the bytes must match exactly, including the colour of the
    // half-transparent corner, which must not come back multiplied by its alpha.
    EXPECT_EQ(back.rgba, picture.rgba);

    Image grey = testsupport::solidImage(16, 8, testsupport::Rgba{128, 128, 128, 255});
    ASSERT_TRUE(decode(jpegOf(grey), &back, &error)) << error;
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 8);
    // The picture is one even grey, so a single pixel stands for the rest. JPEG has no alpha, and
    // the pixels must come out opaque.
    const testsupport::Rgba seen = testsupport::pixelAt(back, 5, 5);
    EXPECT_NEAR(seen.r, 128, 2);
    EXPECT_EQ(seen.a, 255);
}

// A palette PNG of 4x2 pixels, row y holding the entries y*4 .. y*4+3;
// `alpha` is its tRNS chunk (none when empty).
std::string palettePng(const std::vector<testsupport::Rgba>& colours, const std::string& alpha) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    testsupport::appendBigEndian(&header, 4);
    testsupport::appendBigEndian(&header, 2);
    // Eight bits per pixel, colour type 3 for a palette, then the default compression and filter
    // methods and no interlacing.
    header += std::string{8, 3, 0, 0, 0};
    testsupport::appendPngChunk(&png, "IHDR", header);
    std::string palette;
    for (const testsupport::Rgba& c : colours) {
        palette += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }
    testsupport::appendPngChunk(&png, "PLTE", palette);
    // The order matters: tRNS has to follow PLTE and come before IDAT.
    if (!alpha.empty()) testsupport::appendPngChunk(&png, "tRNS", alpha);
    // Each row is led by a filter byte, 0 for none, and then one palette index per pixel. The
    // braces keep the zero bytes, where a string literal would end at the first.
    const std::string rows = std::string{0, 0, 1, 2, 3} + std::string{0, 4, 5, 6, 7};
    // compressBound gives the largest size the result can have; compress then stores the real one
    // in size, and the string is cut down to it.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(size);
    testsupport::appendPngChunk(&png, "IDAT", packed);
    testsupport::appendPngChunk(&png, "IEND", "");
    return png;
}

// SDL2_image hands over a palette with one clear entry as a colour key,
// one with partly clear entries expanded to RGBA, an opaque one as a
// palette: each must come out as the RGBA its entries say.
TEST(SdlImageDecoderTest, PalettePicturesKeepTheirTransparency) {
    const std::vector<testsupport::Rgba> colours = {
        {200, 10, 10, 255}, {10, 200, 10, 255},   {10, 10, 200, 255}, {90, 80, 70, 255},
        {1, 2, 3, 255},     {250, 240, 230, 255}, {0, 0, 0, 255},     {255, 255, 255, 255}};
    struct Case {
        const char* what;
        std::string alpha;  // tRNS: the alpha of the first entries
    };
    const std::vector<Case> cases = {
        {"opaque palette", ""},
        {"one clear entry (a colour key)", std::string{static_cast<char>(255), 0}},
        {"partly clear entries", std::string{static_cast<char>(255), 0, static_cast<char>(128), 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image back;
        std::string error;
        ASSERT_TRUE(decode(palettePng(colours, c.alpha), &back, &error)) << error;
        ASSERT_EQ(back.width, 4);
        ASSERT_EQ(back.height, 2);
        for (int i = 0; i < 8; ++i) {
            testsupport::Rgba want = colours[static_cast<std::size_t>(i)];
            // Entries past the end of tRNS are opaque. With an alpha of {255, 0}, entry 1 is clear
            // and entries 2 to 7 keep the 255 from the table.
            if (static_cast<std::size_t>(i) < c.alpha.size()) {
                want.a = static_cast<uint8_t>(c.alpha[static_cast<std::size_t>(i)]);
            }
            // Entry i sits at column i % 4 of row i / 4, so entry 5 is the pixel (1, 1).
            const testsupport::Rgba got = testsupport::pixelAt(back, i % 4, i / 4);
            EXPECT_EQ(got.a, want.a) << "entry " << i;
            // The colour of a fully clear pixel does not show, so only its alpha is compared.
            if (want.a != 0) {
                EXPECT_EQ(got, want) << "entry " << i;
            }
        }
    }
}

// A file of a few kilobytes may claim gigabytes of pixels: the header is
// read first and such a picture refused before a pixel is decoded.
TEST(SdlImageDecoderTest, APictureBeyondTheLimitsIsRefusedFromItsHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // found in the error
    };
    // A valid small JPEG with only the size in its header changed, so the refusal has to come from
    // the claimed size.
    const std::string jpeg = jpegOf(testsupport::solidImage(16, 16, testsupport::kBlue));
    // Two limits are tried apart from each other: 16385x1 has few pixels but too long a side,
    // while 4096x4097 has sides well below that and is one row over the budget of 4096 x 4096
    // pixels.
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
        // A refused picture leaves the image empty, with no size set from the header.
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
    // This header claims exactly the budget but the rows are not there. It has to fail, though not
    // with the message about size, which the word "larger" gives away.
    EXPECT_FALSE(decode(testsupport::pngClaiming(4096, 4096, 0), &back, &error));
    EXPECT_EQ(error.find("larger"), std::string::npos) << error;
}

// Decoded straight into somebody's rows (a renderer's texture, rows wider
// than the picture), every kind of picture comes out as decode() gives it,
// and nothing beyond each row's pixels is touched.
TEST(SdlImageDecoderTest, DecodingIntoRowsGivesTheDecodedPixels) {
    Image rgba = testsupport::solidImage(6, 4, testsupport::kRed);
    testsupport::fillRect(rgba, 0, 0, 3, 2, testsupport::Rgba{10, 20, 30, 128});
    const std::vector<testsupport::Rgba> colours = {
        {200, 10, 10, 255}, {10, 200, 10, 255},   {10, 10, 200, 255}, {90, 80, 70, 255},
        {1, 2, 3, 255},     {250, 240, 230, 255}, {0, 0, 0, 255},     {255, 255, 255, 255}};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"RGBA", pngOf(rgba)},
        {"opaque palette", palettePng(colours, "")},
        {"colour key", palettePng(colours, std::string{static_cast<char>(255), 0})},
        {"partly clear palette",
         palettePng(colours, std::string{static_cast<char>(255), 0, static_cast<char>(128), 1})},
        {"JPEG", jpegOf(testsupport::solidImage(16, 8, testsupport::Rgba{128, 128, 128, 255}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image want;
        std::string error;
        ASSERT_TRUE(decode(c.bytes, &want, &error)) << error;
        const std::size_t rowBytes = static_cast<std::size_t>(want.width) * 4;
        // Twelve spare bytes follow each row: a picture 6 pixels wide has 24 bytes of pixels and a
        // pitch of 36.
        const std::size_t pitch = rowBytes + 12;
        // Filled with a known byte, so a write past the end of a row's pixels shows up in the
        // second comparison below.
        std::vector<uint8_t> buffer(pitch * static_cast<std::size_t>(want.height), 0xAB);
        const engine::PixelRows rows{buffer.data(), want.width, want.height, pitch};
        ASSERT_TRUE(SdlImageDecoder().decodeInto(
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), rows, &error))
            << error;
        for (int y = 0; y < want.height; ++y) {
            EXPECT_EQ(std::vector<uint8_t>(rows.row(y), rows.row(y) + rowBytes),
                      std::vector<uint8_t>(want.pixel(0, y), want.pixel(0, y) + rowBytes))
                << "row " << y;
            EXPECT_EQ(std::vector<uint8_t>(rows.row(y) + rowBytes, rows.row(y) + pitch),
                      std::vector<uint8_t>(12, 0xAB))
                << "beyond row " << y;
        }
    }

    // Rows of another size than the header's are refused, saying both.
    std::vector<uint8_t> buffer(5 * 4 * 4);
    std::string error;
    // The first case is the 6x4 picture, offered rows that are one pixel too narrow for it.
    EXPECT_FALSE(SdlImageDecoder().decodeInto(
        reinterpret_cast<const unsigned char*>(cases[0].bytes.data()), cases[0].bytes.size(),
        engine::PixelRows{buffer.data(), 5, 4, 5 * 4}, &error));
    EXPECT_EQ(error, "6x4 pixels where its header says 5x4");
}

}  // namespace

#include "engine/backends/sdl2/PngWriter.h"

#include "engine/render/Image.h"
#include "support/TempFolder.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Image;
using engine::PngWriter;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decoded by SDL2_image, as any viewer would, into RGBA.
Image decodeWithSdlImage(const std::string& png) {
    Image out;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    out = Image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Noise, flat areas and every alpha: whatever the filters and the deflate
// level do, the pixels read back are the ones written.
TEST(PngWriterTest, WhatIsWrittenReadsBackPixelForPixel) {
    Image picture(97, 61);
    std::mt19937 random(7);
    for (auto& byte : picture.rgba) byte = static_cast<uint8_t>(random());
    testsupport::fillRect(picture, 10, 10, 50, 30, testsupport::Rgba{200, 100, 50, 255});
    testsupport::fillRect(picture, 0, 50, 97, 11, testsupport::kClear);
    std::string png;
    std::string error;
    ASSERT_TRUE(PngWriter::encode(
        picture,
        [&png](const void* data, std::size_t size, std::string*) {
            png.append(static_cast<const char*>(data), size);
            return true;
        },
        &error))
        << error;
    const Image back = decodeWithSdlImage(png);
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.rgba, picture.rgba);
}

TEST(PngWriterTest, ARefusingSinkStopsTheEncodingWithItsReason) {
    const Image picture = testsupport::solidImage(300, 300, testsupport::kGreen);
    int calls = 0;
    std::string error;
    EXPECT_FALSE(PngWriter::encode(
        picture,
        [&calls](const void*, std::size_t, std::string* why) {
            ++calls;
            *why = "No space left on device";
            return false;
        },
        &error));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(PngWriter::encode(
        Image(), [](const void*, std::size_t, std::string*) { return true; }, &error));
}

// A write that fails leaves the file that was there as it was, and nothing beside it.
TEST(PngWriterTest, AFailedFileWriteLeavesTheOldFile) {
    testsupport::TempFolder dir;
    const std::string path = dir.path() + "/shot.png";
    dir.write("shot.png", "the old picture");
    std::string error;
    EXPECT_FALSE(PngWriter::writeFile(Image(), path, &error));
    EXPECT_EQ(readFile(path), "the old picture");
    EXPECT_FALSE(PngWriter::writeFile(testsupport::solidImage(4, 4, testsupport::kRed),
                                      dir.path() + "/no/such/folder/shot.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(PngWriter::writeFile(testsupport::solidImage(64, 64, testsupport::kRed),
                                          "/dev/full", &error));
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// What libpng writes for the same pixels with the same settings (the
// fastest level, a hash table half zlib's default, unfiltered rows).
std::string writtenByLibpng(const Image& image) {
    struct Out {
        static void write(png_structp png, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(png))
                ->append(reinterpret_cast<char*>(data), size);
        }
        static void flush(png_structp) {}
    };
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.pixel(0, y));
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &file, &Out::write, &Out::flush);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_compression_mem_level(png, 7);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    } else {
        file.clear();
    }
    png_destroy_write_struct(&png, &info);
    return file;
}

// The bytes of the image data in all IDAT chunks together.
std::size_t idatBytes(const std::string& png) {
    std::size_t total = 0;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length =
            (static_cast<std::size_t>(static_cast<uint8_t>(png[at])) << 24) |
            (static_cast<std::size_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
            (static_cast<std::size_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
            static_cast<uint8_t>(png[at + 3]);
        if (png.compare(at + 4, 4, "IDAT") == 0) total += length;
        at += 12 + length;
    }
    return total;
}

// The image data is compressed and cut into chunks by the writer itself,
// with its checksum taken apart from zlib: the file is still the one libpng
// writes, byte for byte, whatever the pixels and wherever the stream's end
// falls against the chunks (8 KiB each). (Below 16 KiB of image data
// libpng also narrows the window the header announces: there only the
// pixels are the same, read back by libpng, which checks the checksum.)
TEST(PngWriterTest, TheFileIsTheOneLibpngWrites) {
    std::mt19937 random(11);
    auto encoded = [](const Image& picture) {
        std::string error;
        std::string png = testsupport::pngBytes(picture, &error);
        EXPECT_FALSE(png.empty()) << error;
        return png;
    };
    Image screen = testsupport::solidImage(640, 96, testsupport::Rgba{30, 60, 90, 255});
    testsupport::fillRect(screen, 20, 10, 200, 40, testsupport::Rgba{250, 250, 250, 255});
    EXPECT_EQ(encoded(screen), writtenByLibpng(screen));
    // A dark picture whose first `noisy` pixels get a random red and green:
    // each one more makes the stream two or three bytes longer, so its end
    // walks past a chunk boundary; compared wherever it falls near one.
    int endsAtABoundary = 0;
    Image picture = testsupport::solidImage(16, 600, testsupport::Rgba{0, 0, 0, 255});
    auto makeNoisy = [&](std::size_t pixel) {
        picture.rgba[pixel * 4] = static_cast<uint8_t>(random());
        picture.rgba[pixel * 4 + 1] = static_cast<uint8_t>(random());
    };
    std::size_t noisy = 0;
    for (; noisy < 2800; ++noisy) makeNoisy(noisy);
    for (; noisy < 16 * 600 && endsAtABoundary == 0; ++noisy) {
        makeNoisy(noisy);
        const std::string ours = encoded(picture);
        const std::size_t end = idatBytes(ours) % 8192;
        if (end < 4 || noisy % 500 == 0) {
            SCOPED_TRACE(std::to_string(noisy) + " noisy pixels");
            ASSERT_EQ(ours, writtenByLibpng(picture));
        }
        // The checksum's four bytes spill into a chunk of their own.
        if (end < 4) ++endsAtABoundary;
    }
    EXPECT_GT(endsAtABoundary, 0) << "no stream ended where a chunk did";

    for (const Image& small : {testsupport::solidImage(1, 1, testsupport::kClear),
                               testsupport::solidImage(5, 3, testsupport::kRed)}) {
        png_image read{};
        read.version = PNG_IMAGE_VERSION;
        const std::string png = encoded(small);
        ASSERT_TRUE(png_image_begin_read_from_memory(&read, png.data(), png.size()))
            << read.message;
        read.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> back(PNG_IMAGE_SIZE(read));
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, back.data(), 0, nullptr)) << read.message;
        EXPECT_EQ(back, small.rgba);
    }
}

}  // namespace

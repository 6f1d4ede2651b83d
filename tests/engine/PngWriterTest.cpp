#include "engine/backends/sdl2/PngWriter.h"

#include "engine/render/Image.h"
#include "support/TempFolder.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

}  // namespace

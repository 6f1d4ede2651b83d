/*
 * Encodes pictures through a sink callback, to a file and from rows filled in place, and checks
 * the results with readers other than the writer itself. SDL2_image and libpng decode the pixels,
 * while a small chunk walker looks at how the stream is cut. Failures are provoked too, by a
 * refusing sink, an empty image, a missing folder and a full device. The random pictures use fixed
 * seeds, so each run encodes the same bytes.
 */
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

// A file that cannot be opened reads as an empty string, which fails the comparison with the old
// contents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decoded by SDL2_image, as any viewer would, into RGBA.
Image decodeWithSdlImage(const std::string& png) {
    // Returned with no pixels when decoding fails, so the caller's size checks report it.
    Image out;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 hands the stream to IMG_Load_RW, which closes it whether or not loading succeeds.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    out = Image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be larger than width times 4, while the
        // image's rows are compared without padding.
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
    // Alpha is random as well, so colours under partly or fully transparent pixels must survive
    // too: a writer that premultiplied or dropped them would fail here.
    for (auto& byte : picture.rgba) byte = static_cast<uint8_t>(random());
    testsupport::fillRect(picture, 10, 10, 50, 30, testsupport::Rgba{200, 100, 50, 255});
    testsupport::fillRect(picture, 0, 50, 97, 11, testsupport::kClear);
    std::string png;
    std::string error;
    // The sink may be called several times, so it appends; the pieces joined in order make the
    // file.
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
            // Counted to show that the encoder stops at the first refusal instead of offering the
            // rest of the data.
            ++calls;
            *why = "No space left on device";
            return false;
        },
        &error));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "No space left on device");
    // This sink accepts everything, so the refusal comes from the image having no pixels.
    EXPECT_FALSE(PngWriter::encode(
        Image(), [](const void*, std::size_t, std::string*) { return true; }, &error));
}

// A write that fails leaves the file that was there as it was, and nothing beside it.
TEST(PngWriterTest, AFailedFileWriteLeavesTheOldFile) {
    testsupport::TempFolder dir;
    const std::string path = dir.path() + "/shot.png";
    dir.write("shot.png", "the old picture");
    std::string error;
    // An image that cannot be encoded must not cost the user the file already at that path.
    EXPECT_FALSE(PngWriter::writeFile(Image(), path, &error));
    EXPECT_EQ(readFile(path), "the old picture");
    EXPECT_FALSE(PngWriter::writeFile(testsupport::solidImage(4, 4, testsupport::kRed),
                                      dir.path() + "/no/such/folder/shot.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // On Linux a write to this device fails with ENOSPC, which stands in for a full disk. Systems
    // without it skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(PngWriter::writeFile(testsupport::solidImage(64, 64, testsupport::kRed),
                                          "/dev/full", &error));
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    }
    // The folder holds one entry, the old picture: a temporary file left behind by a failed write
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// One chunk as listed in the file; the length counts its data only, without the 12 bytes of
// length, type and checksum around it.
struct Chunk {
    std::string type;
    std::size_t length;
};

// The chunks of a PNG file, in order, each checked against its CRC.
std::vector<Chunk> chunksOf(const std::string& png) {
    std::vector<Chunk> chunks;
    // Starts after the 8-byte signature. A chunk with no data still takes 12 bytes, so fewer than
    // that left over cannot hold one.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto byte = [&png](std::size_t i) {
            // The step through uint8_t matters: where char is signed, a byte such as 0xff would
            // otherwise widen to 0xffffffff and spoil the other bytes of the number.
            return static_cast<uint32_t>(static_cast<uint8_t>(png[i]));
        };
        const std::size_t length =
            byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        // A length that runs past the end stops the walk, so no read leaves the string; the list
        // then lacks the chunks that follow.
        if (at + 12 + length > png.size()) break;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        const uint32_t crc = byte(at + 8 + length) << 24 | byte(at + 9 + length) << 16 |
                             byte(at + 10 + length) << 8 | byte(at + 11 + length);
        // The checksum covers the type and the data, hence 4 + length, but not the length field.
        EXPECT_EQ(crc32(0, typeAndData, static_cast<uInt>(4 + length)), crc);
        chunks.push_back({png.substr(at + 4, 4), length});
        at += 12 + length;
    }
    return chunks;
}

// Read back by libpng, which checks every chunk's CRC and the stream's
// checksum.
std::vector<uint8_t> readByLibpng(const std::string& png) {
    // The simplified libpng interface needs a zeroed structure with its version set before the
    // first call.
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, png.data(), png.size())) {
        ADD_FAILURE() << read.message;
        return {};
    }
    read.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(read));
    // A row stride of 0 lets libpng use its packed default, which matches the buffer size computed
    // above.
    if (!png_image_finish_read(&read, nullptr, back.data(), 0, nullptr)) {
        ADD_FAILURE() << read.message;
        return {};
    }
    return back;
}

// The stream is made whole and cut into IDAT chunks of 8 KiB: every chunk
// but the last is full, none is empty, wherever the stream's end falls,
// and libpng reads every size back, the smallest too.
TEST(PngWriterTest, TheStreamIsCutIntoFullChunks) {
    std::mt19937 random(11);
    bool endedOnABoundary = false;
    bool spannedChunks = false;
    // Noise in the first `noisy` pixels of a dark picture: each one more
    // makes the stream a few bytes longer, so its end walks past the chunk
    // boundaries.
    Image picture = testsupport::solidImage(16, 600, testsupport::Rgba{0, 0, 0, 255});
    // Noise piles up in the same picture from one round to the next, and the search ends at the
    // first stream whose length is a multiple of 8192.
    for (std::size_t noisy = 0; noisy < 16 * 600 && !endedOnABoundary; ++noisy) {
        picture.rgba[noisy * 4] = static_cast<uint8_t>(random());
        picture.rgba[noisy * 4 + 1] = static_cast<uint8_t>(random());
        // Encoding is the slow part, so below 2800 noisy pixels only each 50th count is tried;
        // from there on no length is skipped. The pixel has been changed by now either way.
        if (noisy % 50 != 0 && noisy < 2800) continue;
        std::string error;
        const std::string png = testsupport::pngBytes(picture, &error);
        ASSERT_FALSE(png.empty()) << error;
        const std::vector<Chunk> chunks = chunksOf(png);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(chunks.back().type, "IEND");
        std::size_t idat = 0;
        for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
            SCOPED_TRACE(std::to_string(noisy) + " noisy pixels, chunk " + std::to_string(i));
            EXPECT_EQ(chunks[i].type, "IDAT");
            // The last IDAT sits just before IEND: with four chunks, indices 1 and 2 are IDAT and
            // 2 + 2 == 4 marks the last.
            const bool last = i + 2 == chunks.size();
            EXPECT_GT(chunks[i].length, 0u);
            EXPECT_LE(chunks[i].length, 8192u);
            if (!last) {
                EXPECT_EQ(chunks[i].length, 8192u);
            }
            idat += chunks[i].length;
        }
        // More than three chunks means at least two IDATs between IHDR and IEND.
        spannedChunks = spannedChunks || chunks.size() > 3;
        endedOnABoundary = idat % 8192 == 0;
        if (endedOnABoundary || noisy % 500 == 0) {
            SCOPED_TRACE(std::to_string(noisy) + " noisy pixels");
            EXPECT_EQ(readByLibpng(png), picture.rgba);
        }
    }
    EXPECT_TRUE(spannedChunks);
    EXPECT_TRUE(endedOnABoundary) << "no stream ended where a chunk did";

    for (const Image& small : {testsupport::solidImage(1, 1, testsupport::kClear),
                               testsupport::solidImage(5, 3, testsupport::kRed)}) {
        std::string error;
        EXPECT_EQ(readByLibpng(testsupport::pngBytes(small, &error)), small.rgba) << error;
    }
}

// Rows written in place between their filter bytes encode as the image
// does; rows of no pixels are refused.
TEST(PngWriterTest, RowsWrittenInPlaceEncodeAsTheImage) {
    Image picture(33, 7);
    std::mt19937 random(3);
    for (auto& byte : picture.rgba) byte = static_cast<uint8_t>(random());
    PngWriter::Rows rows(picture.width, picture.height);
    const engine::PixelRows pixels = rows.pixels();
    // A row is one filter byte and 33 * 4 = 132 pixel bytes, so the pitch is 133 and seven rows
    // take 931 bytes.
    EXPECT_EQ(pixels.pitch, 1u + 33 * 4);
    EXPECT_EQ(rows.size(), 7u * (1 + 33 * 4));
    for (int y = 0; y < picture.height; ++y) {
        // Copies exactly the pixel bytes; writing a full pitch would run over the next row's
        // filter byte.
        std::memcpy(pixels.row(y), picture.pixel(0, y), 33 * 4);
    }
    std::string error;
    const std::string png = testsupport::pngBytes(rows, &error);
    ASSERT_FALSE(png.empty()) << error;
    EXPECT_EQ(readByLibpng(png), picture.rgba);
    EXPECT_EQ(png, testsupport::pngBytes(picture, &error));

    // Width and height are each tried as zero, since either alone leaves nothing to encode.
    for (const PngWriter::Rows& none : {PngWriter::Rows(0, 5), PngWriter::Rows(5, 0)}) {
        EXPECT_FALSE(PngWriter::encode(
            none, [](const void*, std::size_t, std::string*) { return true; }, &error));
        EXPECT_EQ(error, "no pixels to write");
    }
}

}  // namespace

/*
 * Fills RGBA images in memory, encodes them as PNG into a file or a string, and reads single
 * pixels back for exact comparison. Writing and reading share one layout, four bytes per pixel in
 * the order r, g, b, a.
 */
#pragma once

// Pictures that tests draw for themselves: solid blocks and quadrants
// written as PNG files, and pixel checks on rendered frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/backends/sdl2/PngWriter.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/render/Image.h"

namespace testsupport {

struct Rgba {
    uint8_t r, g, b, a;
};

inline engine::Image solidImage(int w, int h, Rgba c) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return image;
}

// The far edges are exclusive: x0 = 2 and w = 3 fill columns 2, 3 and 4. Nothing is clipped here,
// so the caller keeps the rectangle inside the image.
inline void fillRect(engine::Image& image, int x0, int y0, int w, int h, Rgba c) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
}

inline bool writePicture(const std::string& path, const engine::Image& image) {
    return engine::SdlImageDecoder::writePng(image, path, nullptr);
}

// The PNG file of an image or of PNG rows, as bytes ("" with the reason
// when it cannot).
template <typename Pixels>
std::string pngBytes(const Pixels& image, std::string* error) {
    std::string png;
    const bool ok = engine::PngWriter::encode(
        image,
        [&png](const void* data, std::size_t size, std::string*) {
            // The encoder may deliver the file in several pieces, so each is appended.
            png.append(static_cast<const char*>(data), size);
            return true;
        },
        error);
    // Bytes gathered before a failure are dropped, so a partial PNG is not returned.
    return ok ? png : std::string();
}

inline Rgba pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Exact on all four channels, alpha included, so kBlack and kClear differ.
inline bool operator==(const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::string describe(const Rgba& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kClear{0, 0, 0, 0};

}  // namespace testsupport

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

// Somebody else's RGBA rows to write a picture into (a renderer's texture):
// `pitch` bytes from one row to the next, at least width * 4.
struct PixelRows {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pitch = 0;

    uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * pitch; }
};

// Pixels in memory: rows top to bottom, four bytes per pixel in the order
// red, green, blue, alpha, alpha not premultiplied.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    // Its own pixels as rows, to write into or read.
    PixelRows rows() { return {rgba.data(), width, height, static_cast<std::size_t>(width) * 4}; }
};

// Copies an image into rows of its size.
inline void copyPixels(const Image& from, const PixelRows& into) {
    for (int y = 0; y < into.height; ++y) {
        std::memcpy(into.row(y), from.pixel(0, y), static_cast<std::size_t>(into.width) * 4);
    }
}

}  // namespace engine

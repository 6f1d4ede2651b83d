#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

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
};

// Somebody else's RGBA rows to write a picture into (a renderer's texture):
// `pitch` bytes from one row to the next, at least width * 4.
struct PixelRows {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pitch = 0;

    uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * pitch; }
};

}  // namespace engine

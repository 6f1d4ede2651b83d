#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

// Encodes pixels as an 8-bit RGBA PNG with libpng. Screenshots are written
// often and kept rarely (whoever keeps one re-encodes it), so the deflate
// level is the fast one; the pixels read back are the same at any level.
class PngWriter {
public:
    // An image's rows as a PNG holds them before they are compressed, each
    // led by its filter byte (none): pixels read back straight into them
    // are compressed where they lie, in one pass.
    class Rows {
    public:
        // Every filter byte set, the pixels left for the caller to write;
        // throws std::bad_alloc when the memory is not there.
        Rows(int width, int height);
        // The pixels, row by row, between the filter bytes.
        PixelRows pixels() const;
        int width() const { return width_; }
        int height() const { return height_; }
        const unsigned char* bytes() const { return bytes_.get(); }
        std::size_t size() const { return size_; }

    private:
        int width_ = 0;
        int height_ = 0;
        std::size_t size_ = 0;
        std::unique_ptr<unsigned char[]> bytes_;
    };

    // Takes each piece of the encoded file; false with the reason stops
    // the encoding.
    using Sink = std::function<bool(const void* data, std::size_t size, std::string* error)>;

    // False with the reason (the sink's own when it refused) in *error.
    static bool encode(const Rows& rows, const Sink& sink, std::string* error);
    // The same for an image, copied into rows first.
    static bool encode(const Image& image, const Sink& sink, std::string* error);
    // Writes the file whole or not at all: a file already there stays as it
    // was when anything fails (a full disk, a folder that is not there).
    static bool writeFile(const Image& image, const std::string& path, std::string* error);
};

}  // namespace engine

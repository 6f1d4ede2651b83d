#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

struct Image;

// Encodes pixels as an 8-bit RGBA PNG with libpng. Screenshots are written
// often and kept rarely (whoever keeps one re-encodes it), so the deflate
// level is the fast one; the pixels read back are the same at any level.
class PngWriter {
public:
    // Takes each piece of the encoded file; false with the reason stops
    // the encoding.
    using Sink = std::function<bool(const void* data, std::size_t size, std::string* error)>;

    // False with the reason (the sink's own when it refused) in *error.
    static bool encode(const Image& image, const Sink& sink, std::string* error);
    // Writes the file whole or not at all: a file already there stays as it
    // was when anything fails (a full disk, a folder that is not there).
    static bool writeFile(const Image& image, const std::string& path, std::string* error);
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <string>

namespace engine {

// What a picture file says of itself before any pixel is decoded: the
// format and the size, read by the format's own library (libpng, libjpeg)
// from the header alone, so a picture too large to decode is refused for
// the cost of its first bytes.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    long long width = 0;
    long long height = 0;

    // False with the reason when the bytes are neither a PNG nor a JPEG
    // whose header can be read.
    static bool read(const unsigned char* data, std::size_t size, PictureHeader* out,
                     std::string* error);
};

}  // namespace engine

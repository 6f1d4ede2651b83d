#pragma once

#include <cstddef>
#include <string>

#include "engine/render/ImageDecoder.h"

namespace engine {

// The size of a PNG picture from its header, read with libpng without
// decoding a pixel: what laying out a picture needs, at a fraction of the
// cost of decoding it.
class PngHeaderReader {
public:
    PngHeaderReader() = delete;

    // Unknown for bytes that are no PNG (another format may read them);
    // NotAPicture, with libpng's reason, for a PNG whose header is broken
    // or whose size is beyond maxSide.
    static ImageDecoder::SizeResult read(const unsigned char* data, std::size_t size, int maxSide,
                                         int* width, int* height, std::string* error);

    // Whether every chunk of a PNG lies whole inside the bytes, up to the
    // first image data (all a header needs) or up to the end. A length that
    // runs past the file is never handed to libpng, which would first make
    // room for it: a broken one can ask for gigabytes.
    enum class Upto { ImageData, End };
    static bool chunksWhole(const unsigned char* data, std::size_t size, Upto upto);
};

}  // namespace engine

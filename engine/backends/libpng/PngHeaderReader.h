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
};

}  // namespace engine

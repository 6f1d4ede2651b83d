#pragma once

#include <cstddef>
#include <string>

#include "engine/render/ImageDecoder.h"

namespace engine {

// The size of a JPEG picture from its header, read with libjpeg without
// decoding a pixel, as PngHeaderReader does for PNG.
class JpegHeaderReader {
public:
    JpegHeaderReader() = delete;

    // Unknown for bytes that are no JPEG; NotAPicture, with libjpeg's
    // reason, for a JPEG whose header is broken.
    static ImageDecoder::SizeResult read(const unsigned char* data, std::size_t size, int* width,
                                         int* height, std::string* error);
};

}  // namespace engine

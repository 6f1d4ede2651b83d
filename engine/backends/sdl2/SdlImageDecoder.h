#pragma once

#include <cstddef>
#include <string>

#include "engine/backends/libpng/PictureLimits.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

// Reads PNG and JPEG pictures with SDL2_image into RGBA pixels. Needs no SDL
// initialisation. The size is read from the picture's header first, and a
// picture beyond PictureLimits is refused before a pixel is decoded.
class SdlImageDecoder : public ImageDecoder {
public:
    static constexpr int kMaxSide = PictureLimits::kMaxSide;

    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
    // Straight into the rows, without an Image between.
    bool decodeInto(const unsigned char* data, std::size_t size, const PixelRows& into,
                    std::string* error) override;
    // From the header, for PNG and JPEG; anything else is no picture here.
    SizeResult readSize(const unsigned char* data, std::size_t size, int* width, int* height,
                        std::string* error) override;
    std::size_t maxFileSize() const override { return PictureLimits::kMaxFileBytes; }

    // Writes pixels as a PNG file, whole or not at all; false with the reason.
    static bool writePng(const Image& image, const std::string& path, std::string* error);
};

}  // namespace engine

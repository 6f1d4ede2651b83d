#pragma once

#include <string>

#include "engine/render/ImageDecoder.h"

namespace engine {

// Reads pictures with SDL2_image (PNG, JPEG and the other formats it was
// built with) into RGBA pixels. Needs no SDL initialisation.
class SdlImageDecoder : public ImageDecoder {
public:
    // Pictures wider or higher than this are refused: no screen needs them
    // and their pixels would not fit a texture.
    static constexpr int kMaxSide = 16384;

    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
    // PNG sizes from the header; other formats are decoded to be measured.
    SizeResult readSize(const unsigned char* data, std::size_t size, int* width, int* height,
                        std::string* error) override;

    // Writes pixels as a PNG file; false with SDL2_image's reason.
    static bool writePng(const Image& image, const std::string& path, std::string* error);
};

}  // namespace engine

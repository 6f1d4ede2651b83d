#pragma once

#include <cstddef>
#include <string>

#include "engine/render/ImageDecoder.h"

namespace engine {

// Reads PNG and JPEG pictures with SDL2_image into RGBA pixels. Needs no SDL
// initialisation. The size is read from the picture's header first, and a
// picture beyond the limits below is refused before a pixel is decoded: a
// file of a few kilobytes can declare a picture of gigabytes.
class SdlImageDecoder : public ImageDecoder {
public:
    // Pictures wider or higher than this are refused: no screen needs them
    // and their pixels would not fit a texture.
    static constexpr int kMaxSide = 16384;
    // Nor more pixels than this in all (64 MiB of RGBA, a 4096x4096
    // picture): every decoded picture is held in memory.
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    // A picture file larger than this is no picture within the limits.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
    // From the header, for PNG and JPEG; anything else is no picture here.
    SizeResult readSize(const unsigned char* data, std::size_t size, int* width, int* height,
                        std::string* error) override;
    std::size_t maxFileSize() const override { return kMaxFileBytes; }

    // Writes pixels as a PNG file, whole or not at all; false with the reason.
    static bool writePng(const Image& image, const std::string& path, std::string* error);
};

}  // namespace engine

#pragma once

#include "engine/backends/libpng/PictureLimits.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

// Reads pictures (PNG, JPEG) with stb_image, compiled into the page: the
// browser's own decoders answer only asynchronously, and the engine asks
// for a picture's pixels when a frame first shows it. The size comes from
// the header alone, so pictures are laid out before they are decoded, and
// one beyond PictureLimits is refused before a pixel is decoded.
class WebImageDecoder : public ImageDecoder {
public:
    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
    SizeResult readSize(const unsigned char* data, std::size_t size, int* width, int* height,
                        std::string* error) override;
    std::size_t maxFileSize() const override { return PictureLimits::kMaxFileBytes; }
};

}  // namespace engine

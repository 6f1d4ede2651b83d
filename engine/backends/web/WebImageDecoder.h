#pragma once

#include "engine/render/ImageDecoder.h"

namespace engine {

// Reads pictures (PNG, JPEG) with stb_image, compiled into the page: the
// browser's own decoders answer only asynchronously, and the engine asks
// for a picture's pixels when a frame first shows it.
class WebImageDecoder : public ImageDecoder {
public:
    // As in the window: no screen needs more, and a texture could not hold it.
    static constexpr int kMaxSide = 16384;
    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
};

}  // namespace engine

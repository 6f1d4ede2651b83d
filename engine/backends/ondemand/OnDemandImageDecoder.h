#pragma once

#include <memory>
#include <string>

#include "engine/backends/libpng/PictureLimits.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

// The host's picture reader when drawing lives in the drawing module: a
// PNG's size comes from its header at once, its pixels from the module's
// decoder, opened on the first picture actually drawn.
class OnDemandImageDecoder : public ImageDecoder {
public:
    // As large as the module's decoder reads.
    static constexpr int kMaxSide = PictureLimits::kMaxSide;

    bool decode(const unsigned char* data, std::size_t size, Image* out,
                std::string* error) override;
    bool decodeInto(const unsigned char* data, std::size_t size, const PixelRows& into,
                    std::string* error) override;
    SizeResult readSize(const unsigned char* data, std::size_t size, int* width, int* height,
                        std::string* error) override;
    std::size_t maxFileSize() const override;

private:
    // The module's decoder, opened on first use; false with the reason.
    bool open(std::string* error);

    std::unique_ptr<ImageDecoder> decoder_;
    std::string error_;  // why there is none
};

}  // namespace engine

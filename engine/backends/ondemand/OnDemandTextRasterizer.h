#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRasterizer.h"

namespace engine {

// The host's text rasterizer when drawing lives in the drawing module: the
// module's fonts are opened on the first text measured or drawn. In a host
// that has the module switched off (it shows no frame) every text measures
// as nothing and nothing is drawn, so no font is ever opened.
class OnDemandTextRasterizer : public TextRasterizer {
public:
    bool rasterize(const TextRequest& request, Image* out, std::string* error) override;
    bool measure(const TextRequest& request, int* width, int* height, Image* drawn,
                 std::string* error) override;

private:
    // The module's rasterizer; null with the reason when there is none.
    TextRasterizer* fonts(std::string* error);

    std::unique_ptr<TextRasterizer> fonts_;
    std::string error_;
};

}  // namespace engine

#include "engine/render/TextRasterizer.h"

#include <utility>

#include "engine/render/Image.h"

namespace engine {

namespace {
std::unique_ptr<TextRasterizer>& slot() {
    static std::unique_ptr<TextRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

void TextRasterizer::setShared(std::unique_ptr<TextRasterizer> rasterizer) {
    slot() = std::move(rasterizer);
}

TextRasterizer* TextRasterizer::shared() { return slot().get(); }

bool TextRasterizer::measure(const TextRequest& request, int* width, int* height, Image* drawn,
                             std::string* error) {
    if (!rasterize(request, drawn, error)) return false;
    *width = drawn->width;
    *height = drawn->height;
    return true;
}

}  // namespace engine

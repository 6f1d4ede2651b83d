#include "engine/render/TextRasterizer.h"

#include <utility>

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

}  // namespace engine

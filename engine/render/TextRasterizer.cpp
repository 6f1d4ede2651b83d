/*
 * Supplies the default way to measure text, which is to draw it, and reaches the one shared
 * rasterizer through a slot that the engine context sets.
 */
#include "engine/render/TextRasterizer.h"

#include "engine/base/InstanceSlot.h"

#include <utility>

#include "engine/render/Image.h"

namespace engine {

namespace {
InstanceSlot<std::unique_ptr<TextRasterizer>> g_slot("TextRasterizer");
}  // namespace

void TextRasterizer::setShared(std::unique_ptr<TextRasterizer> rasterizer) {
    g_slot.get() = std::move(rasterizer);
}

TextRasterizer* TextRasterizer::shared() { return g_slot.get().get(); }

void TextRasterizer::setSharedSlot(std::unique_ptr<TextRasterizer>* slot) { g_slot.set(slot); }

bool TextRasterizer::measure(const TextRequest& request, int* width, int* height, Image* drawn,
                             std::string* error) {
    // On failure *width and *height keep whatever the caller put in them.
    if (!rasterize(request, drawn, error)) return false;
    *width = drawn->width;
    *height = drawn->height;
    return true;
}

}  // namespace engine

#include "engine/render/TextRasterizer.h"

#include "engine/base/InstanceSlot.h"

#include <utility>

namespace engine {

namespace {
InstanceSlot<std::unique_ptr<TextRasterizer>> g_slot("TextRasterizer");
}  // namespace

void TextRasterizer::setShared(std::unique_ptr<TextRasterizer> rasterizer) {
    g_slot.get() = std::move(rasterizer);
}

TextRasterizer* TextRasterizer::shared() { return g_slot.get().get(); }

void TextRasterizer::setSharedSlot(std::unique_ptr<TextRasterizer>* slot) { g_slot.set(slot); }

}  // namespace engine

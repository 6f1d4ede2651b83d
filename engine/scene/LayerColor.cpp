/*
 * Builds a layer that draws its content rectangle as a single quad. The creation colour is split
 * into the node's own colour and opacity, so the usual setters can recolour or fade it later.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/NodeContext.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    const Size win = NodeContext::winSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> layer = RefPtr<LayerColor>::adopt(new LayerColor());
    layer->setColor(Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
    // A fully faded layer adds nothing to the list; otherwise the alpha is the opacity visit
    // worked out.
    if (opacity == 0) return;
    const Size& size = getContentSize();
    addQuad(list, nullptr, nodeToWorld, Rect(0, 0, size.width, size.height), QuadUv(),
            Color4B(getColor(), opacity));
}

}  // namespace engine

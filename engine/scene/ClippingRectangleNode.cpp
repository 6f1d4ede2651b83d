#include "engine/scene/ClippingRectangleNode.h"

#include <algorithm>

#include "engine/render/DrawList.h"

namespace engine {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
    return RefPtr<ClippingRectangleNode>::adopt(new ClippingRectangleNode());
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    RefPtr<ClippingRectangleNode> node = create();
    node->setClippingRegion(clippingRegion);
    return node;
}

void ClippingRectangleNode::setClippingRegion(const Rect& region) {
    region_ = region;
    markDirty();
}

void ClippingRectangleNode::setClippingEnabled(bool enabled) {
    enabled_ = enabled;
    markDirty();
}

void ClippingRectangleNode::visit(DrawList& list, const AffineTransform& parentToWorld,
                                  uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(list, parentToWorld, parentOpacity);
        return;
    }
    // The region's corners in the world; a turned node clips to their
    // bounding box, as rectangle clipping can do no better.
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    const Vec2 c[4] = {toWorld.apply(Vec2(region_.getMinX(), region_.getMinY())),
                       toWorld.apply(Vec2(region_.getMaxX(), region_.getMinY())),
                       toWorld.apply(Vec2(region_.getMinX(), region_.getMaxY())),
                       toWorld.apply(Vec2(region_.getMaxX(), region_.getMaxY()))};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    list.pushClip(Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(list, parentToWorld, parentOpacity);
    list.popClip();
}

}  // namespace engine

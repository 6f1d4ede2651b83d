/*
 * Wraps the ordinary node visit in a pushed and popped clip rectangle, so what the node and its
 * children add to the draw list falls under the clip.
 */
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
    // A 100 by 100 region turned by 45 degrees gives a box about 141 wide and high.
    list.pushClip(toWorld.applyToBox(region_));
    // Takes parentToWorld, not toWorld, which already has this node's own transform in it. The pop
    // must follow, or later nodes would be clipped too.
    Node::visit(list, parentToWorld, parentOpacity);
    list.popClip();
}

}  // namespace engine

/*
 * Sizes a node to the window when it is constructed; its centre anchor has no effect while
 * ignored.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/NodeContext.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(NodeContext::winSize());
}

RefPtr<Layer> Layer::create() { return makeRef<Layer>(); }

}  // namespace engine

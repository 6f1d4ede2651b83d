/*
 * Builds a root node whose content size is read from the node context once, at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/NodeContext.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(NodeContext::winSize());
}

RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }

}  // namespace engine

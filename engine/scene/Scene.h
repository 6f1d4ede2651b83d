#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the frame loop shows: window-sized, anchored at its centre
// without the anchor moving it, so position (0, 0) covers the window.
class Scene : public Node {
public:
    Scene();
    static RefPtr<Scene> create();
    const char* getClassName() const override { return "Scene"; }
};

}  // namespace engine

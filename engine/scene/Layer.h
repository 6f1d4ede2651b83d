#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A window-sized grouping node whose anchor does not move it: at position
// (0, 0) it covers the window, and scrolling it moves its corner.
class Layer : public Node {
public:
    Layer();
    static RefPtr<Layer> create();
    const char* getClassName() const override { return "Layer"; }
};

}  // namespace engine

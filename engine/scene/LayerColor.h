#pragma once

#include "engine/base/Color4B.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour; the colour's alpha is its opacity.
class LayerColor : public Layer {
public:
    // Window-sized.
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

    const char* getClassName() const override { return "LayerColor"; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    LayerColor() = default;
};

}  // namespace engine

#pragma once

#include "engine/base/Color4B.h"

namespace engine {

class DrawList;
class RenderView;

// Draws one frame's list. The render view gives the one design-to-pixel
// transform (viewport and scale) that drawing and hit tests share.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Clears the whole frame (borders included) and draws the list.
    virtual void render(const DrawList& list, const RenderView& view, const Color4B& clear) = 0;
};

}  // namespace engine

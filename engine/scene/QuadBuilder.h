#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color4B.h"
#include "engine/base/Rect.h"
#include "engine/render/DrawList.h"

namespace engine {

class Texture2D;

// Where each corner of a quad samples its texture (0..1, origin top left),
// corners bottom-left, bottom-right, top-left, top-right.
struct QuadUv {
    float u[4] = {0, 1, 0, 1};
    float v[4] = {1, 1, 0, 0};

    // An upright part of a texture given in texture pixels (origin top left).
    static QuadUv forPixels(const Texture2D& texture, const Rect& pixels);
    // A part stored turned a quarter clockwise: `upright` is its size as
    // drawn, so it covers upright.height pixels across in the texture.
    static QuadUv forRotatedPixels(const Texture2D& texture, const Rect& upright);
};

// Adds the quad `local` (node space, points) through `toWorld`.
void addQuad(DrawList& list, const Texture2D* texture, const AffineTransform& toWorld,
             const Rect& local, const QuadUv& uv, const Color4B& color);

}  // namespace engine

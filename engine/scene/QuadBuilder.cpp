#include "engine/scene/QuadBuilder.h"

#include "engine/render/Texture2D.h"

namespace engine {

QuadUv QuadUv::forPixels(const Texture2D& texture, const Rect& pixels) {
    const float w = static_cast<float>(texture.getPixelsWide());
    const float h = static_cast<float>(texture.getPixelsHigh());
    const float left = pixels.origin.x / w;
    const float right = (pixels.origin.x + pixels.size.width) / w;
    const float top = pixels.origin.y / h;
    const float bottom = (pixels.origin.y + pixels.size.height) / h;
    QuadUv uv;
    uv.u[0] = left, uv.v[0] = bottom;
    uv.u[1] = right, uv.v[1] = bottom;
    uv.u[2] = left, uv.v[2] = top;
    uv.u[3] = right, uv.v[3] = top;
    return uv;
}

QuadUv QuadUv::forRotatedPixels(const Texture2D& texture, const Rect& upright) {
    const float w = static_cast<float>(texture.getPixelsWide());
    const float h = static_cast<float>(texture.getPixelsHigh());
    const float left = upright.origin.x / w;
    const float right = (upright.origin.x + upright.size.height) / w;
    const float top = upright.origin.y / h;
    const float bottom = (upright.origin.y + upright.size.width) / h;
    // Turned clockwise: the picture's left edge lies along the top.
    QuadUv uv;
    uv.u[0] = left, uv.v[0] = top;
    uv.u[1] = left, uv.v[1] = bottom;
    uv.u[2] = right, uv.v[2] = top;
    uv.u[3] = right, uv.v[3] = bottom;
    return uv;
}

void addQuad(DrawList& list, const Texture2D* texture, const AffineTransform& toWorld,
             const Rect& local, const QuadUv& uv, const Color4B& color) {
    const Vec2 corners[4] = {
        Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()),
        Vec2(local.getMinX(), local.getMaxY()), Vec2(local.getMaxX(), local.getMaxY())};
    DrawVertex q[4];
    for (int i = 0; i < 4; ++i) {
        q[i].position = toWorld.apply(corners[i]);
        q[i].u = uv.u[i];
        q[i].v = uv.v[i];
        q[i].color = color;
    }
    list.addQuad(texture, q);
}

}  // namespace engine

#include "engine/scene/QuadBuilder.h"

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

struct Edges {
    float left, right, top, bottom;
};

// A rectangle of the texture's pixels, its edges as fractions of the texture.
Edges edgesOf(const Texture2D& texture, const Vec2& origin, float wide, float high) {
    const float w = static_cast<float>(texture.getPixelsWide());
    const float h = static_cast<float>(texture.getPixelsHigh());
    return Edges{origin.x / w, (origin.x + wide) / w, origin.y / h, (origin.y + high) / h};
}

// Texture points (u, v) for the corners in QuadUv's order.
QuadUv cornersAt(const Vec2 (&points)[4]) {
    QuadUv uv;
    for (int i = 0; i < 4; ++i) {
        uv.u[i] = points[i].x;
        uv.v[i] = points[i].y;
    }
    return uv;
}

}  // namespace

QuadUv QuadUv::forPixels(const Texture2D& texture, const Rect& pixels) {
    const Edges e = edgesOf(texture, pixels.origin, pixels.size.width, pixels.size.height);
    return cornersAt({{e.left, e.bottom}, {e.right, e.bottom}, {e.left, e.top}, {e.right, e.top}});
}

QuadUv QuadUv::forRotatedPixels(const Texture2D& texture, const Rect& upright) {
    // On the sheet the picture lies on its side: its width runs down.
    const Edges e = edgesOf(texture, upright.origin, upright.size.height, upright.size.width);
    // Turned clockwise: the picture's left edge lies along the top.
    return cornersAt({{e.left, e.top}, {e.left, e.bottom}, {e.right, e.top}, {e.right, e.bottom}});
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

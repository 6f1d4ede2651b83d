#pragma once

#include <algorithm>
#include <cmath>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static AffineTransform identity() { return AffineTransform(); }
    static AffineTransform translation(float x, float y) {
        AffineTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AffineTransform scaling(float sx, float sy) {
        AffineTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    // Clockwise in degrees, as the scene graph's rotation is.
    static AffineTransform rotation(float degrees) {
        const float r = -degrees * 3.14159265358979323846f / 180.0f;
        AffineTransform t;
        t.a = std::cos(r);
        t.b = std::sin(r);
        t.c = -t.b;
        t.d = t.a;
        return t;
    }

    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }

    // The axis-aligned box around a rectangle's four mapped corners.
    Rect applyToBox(const Rect& r) const {
        const Vec2 corners[4] = {apply(r.origin), apply(Vec2(r.getMaxX(), r.getMinY())),
                                 apply(Vec2(r.getMinX(), r.getMaxY())),
                                 apply(Vec2(r.getMaxX(), r.getMaxY()))};
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vec2& p : corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }

    // First this, then `then`: then.apply(this->apply(p)).
    AffineTransform concat(const AffineTransform& then) const {
        AffineTransform r;
        r.a = then.a * a + then.c * b;
        r.b = then.b * a + then.d * b;
        r.c = then.a * c + then.c * d;
        r.d = then.b * c + then.d * d;
        r.tx = then.a * tx + then.c * ty + then.tx;
        r.ty = then.b * tx + then.d * ty + then.ty;
        return r;
    }

    // The inverse; a map that cannot be inverted (a zero scale) gives the
    // identity, so a hit test on a collapsed node simply misses.
    AffineTransform inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f || !std::isfinite(det)) return AffineTransform();
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
};

}  // namespace engine

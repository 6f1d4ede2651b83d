#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {

class Texture2D;

// One corner of a triangle: where it lands in design points (world space,
// origin bottom left), where it samples the texture (0..1, origin top left
// as pictures are stored) and the colour it is tinted with (opacity in a).
struct DrawVertex {
    Vec2 position;
    float u = 0.0f;
    float v = 0.0f;
    Color4B color;
};

// Triangles that share a texture and a clip rectangle, in drawing order.
struct DrawBatch {
    const Texture2D* texture = nullptr;  // nullptr: solid colour
    bool clipped = false;
    Rect clip;  // world space, design points; only when clipped
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // three per triangle, into vertices
};

// What one frame draws: the scene graph walks into it, a renderer draws it.
// Consecutive triangles with the same texture and clip share a batch.
class DrawList {
public:
    void addTriangles(const Texture2D* texture, const DrawVertex* vertices, std::size_t vertexCount,
                      const int* indices, std::size_t indexCount);
    // Corners bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Texture2D* texture, const DrawVertex (&corners)[4]);

    // Clips what follows to the rectangle (world space), within any clip
    // already pushed; pop restores the one before.
    void pushClip(const Rect& worldRect);
    void popClip();
    bool isClipped() const { return !clips_.empty(); }
    const Rect& currentClip() const { return clips_.back(); }

    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t triangleCount() const;
    void clear();

private:
    DrawBatch& batchFor(const Texture2D* texture);

    std::vector<DrawBatch> batches_;
    std::vector<Rect> clips_;
};

}  // namespace engine

/*
 * Collects a frame's triangles into batches, in drawing order. Quads go through addTriangles,
 * which asks batchFor for a batch matching the texture and the innermost clip, then appends
 * vertices and rebased indices. The clip stack affects only geometry added while a clip is pushed.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

// Looks at the last batch only, since joining an earlier one would change the drawing order:
// textures A, B, A give three batches. The reference holds only until batches_ next grows.
DrawBatch& DrawList::batchFor(const Texture2D* texture) {
    const bool clipped = !clips_.empty();
    if (!batches_.empty()) {
        DrawBatch& last = batches_.back();
        if (last.texture == texture && last.clipped == clipped &&
            (!clipped || last.clip == clips_.back())) {
            return last;
        }
    }
    batches_.emplace_back();
    DrawBatch& batch = batches_.back();
    batch.texture = texture;
    batch.clipped = clipped;
    if (clipped) batch.clip = clips_.back();
    return batch;
}

void DrawList::addTriangles(const Texture2D* texture, const DrawVertex* vertices,
                            std::size_t vertexCount, const int* indices, std::size_t indexCount) {
    if (vertexCount == 0 || indexCount < 3) return;
    DrawBatch& batch = batchFor(texture);
    // Read before the insert, so it is where the new vertices start. A second quad in a batch gets
    // base 4, and its indices 0, 1, 2 become 4, 5, 6.
    const int base = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices, vertices + vertexCount);
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertexCount) continue;
        batch.indices.push_back(base + indices[i]);
    }
    // An index out of range drops its triangle, never the batch's others.
    batch.indices.resize(batch.indices.size() - batch.indices.size() % 3);
}

void DrawList::addQuad(const Texture2D* texture, const DrawVertex (&corners)[4]) {
    // Two triangles sharing the diagonal from corner 1 to corner 2, both wound the same way.
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, corners, 4, kQuad, 6);
}

void DrawList::pushClip(const Rect& worldRect) {
    Rect r = worldRect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        const float x0 = std::max(r.getMinX(), outer.getMinX());
        const float y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX());
        const float y1 = std::min(r.getMaxY(), outer.getMaxY());
        // Rectangles that don't meet give zero size: x ranges 0..10 and 20..30 yield width max(0,
        // 10 - 20) = 0. It is still pushed, so pops stay paired.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
}

void DrawList::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

std::size_t DrawList::triangleCount() const {
    std::size_t n = 0;
    for (const DrawBatch& b : batches_) n += b.indices.size() / 3;
    return n;
}

void DrawList::clear() {
    batches_.clear();
    clips_.clear();
}

}  // namespace engine

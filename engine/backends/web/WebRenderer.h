#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Draws a frame's list of textured triangles with the page's WebGL canvas
// (the JavaScript half is web_backends.js): the same triangles, tints, clip
// rectangles and blending as the SDL renderer, so the page shows the
// window's pixels. Textures are uploaded once and kept until they change or
// go unused.
class WebRenderer : public Renderer {
public:
    WebRenderer() = default;
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    void render(const DrawList& list, const RenderView& view, const Color4B& clear) override;

    // Draw calls of the last frame.
    int getDrawCallCount() const { return drawCalls_; }
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    bool upload(const class Texture2D& texture);
    void dropStaleTextures();

    struct Entry {
        bool uploaded = false;
        uint64_t version = 0;
        unsigned long lastFrame = 0;
    };
    std::unordered_map<uint64_t, Entry> textures_;
    unsigned long frame_ = 0;
    int drawCalls_ = 0;
    // x, y in frame pixels, u, v, then red, green, blue, alpha in 0..1, per
    // corner; three corners a triangle.
    std::vector<float> corners_;
};

}  // namespace engine

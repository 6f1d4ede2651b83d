#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct Image;
struct PixelRows;

// Draws a frame's list of textured triangles with SDL's renderer: on a
// window's renderer, or on SDL's software renderer over a surface in memory,
// so a frame without a display is drawn by the same code as the window.
class SdlRenderer : public Renderer {
public:
    // Draws on the window's renderer, which the caller keeps alive longer,
    // and presents each frame. The render view's frame size should be the
    // renderer's output size in pixels (SDL_GetRendererOutputSize), so text
    // is drawn at the pixels the screen has.
    explicit SdlRenderer(SDL_Renderer* windowRenderer);
    // A software renderer over a surface of the given pixels; null with a
    // reason when SDL cannot make one. The surface follows the render
    // view's frame size.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height,
                                                        std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void render(const DrawList& list, const RenderView& view, const Color4B& clear) override;

    // The last frame's pixels (RGBA, rows top down).
    bool readPixels(Image* out) const;
    // The same into rows of the frame's size (frameSize), wherever they are.
    bool readPixels(const PixelRows& into) const;
    bool frameSize(int* width, int* height) const;
    bool writePng(const std::string& path, std::string* error = nullptr) const;

    // Geometry calls of the last frame (what the statistics overlay shows).
    int getDrawCallCount() const { return drawCalls_; }
    // Textures uploaded to SDL and kept for the next frames.
    std::size_t getTextureCount() const { return textures_.size(); }
    // Lets go of every texture (a later frame makes them again): once the
    // last frame is drawn, only its pixels are left to read.
    void dropTextures();

private:
    SdlRenderer() = default;
    bool resizeSurface(int width, int height);
    SDL_Texture* textureFor(const class Texture2D& texture);
    void dropStaleTextures();
    const std::vector<int>& splitTurnedTriangles(const std::vector<int>& indices);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    bool ownsRenderer_ = false;
    bool software_ = false;

    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        unsigned long lastFrame = 0;
    };
    std::unordered_map<uint64_t, Entry> textures_;
    SDL_Texture* decodeInto(const class Texture2D& texture, Entry& e);
    unsigned long frame_ = 0;
    int drawCalls_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> split_;
};

}  // namespace engine

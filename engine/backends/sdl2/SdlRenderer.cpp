/*
 * Draws a list of textured triangle batches through SDL, either to a window's renderer or to an
 * offscreen surface with its own software renderer; a non-null surface_ marks the second case.
 * Each frame maps vertices from design space to frame pixels, clips them to the viewport, and
 * finds or uploads the batch's texture in a cache keyed by texture id. Cached textures belong to
 * the current renderer, so they are destroyed before it is. The scratch vertices are shared by
 * render and the triangle splitting, which may append to them.
 */
#include "engine/backends/sdl2/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/RenderView.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// A texture not drawn for this many frames goes from SDL's memory; it comes
// back on its next use.
constexpr unsigned long kStaleFrames = 600;

// Turns a design-space rectangle into whole frame pixels. Edges are rounded, not the width, so
// neighbours sharing an edge meet without a gap: edges at 10.4 and 20.6 become 10 and 21, a width
// of 11. Taking min and max after the transform keeps the result upright when y changes direction.
SDL_Rect pixelRect(const Rect& world, const AffineTransform& toFrame) {
    const Vec2 a = toFrame.apply(Vec2(world.getMinX(), world.getMaxY()));
    const Vec2 b = toFrame.apply(Vec2(world.getMaxX(), world.getMinY()));
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether the triangle samples its texture turned a quarter: u follows y
// and v follows x, as a rotated sprite-sheet frame does.
bool samplesTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // Solves for how u and v change per pixel in x and y. For positions (0,0), (10,0), (0,10) with
    // coordinates (0,0), (0,1), (1,0), det is 100, dudx and dvdy are 0, and dudy and dvdx are 0.1,
    // so the triangle counts as turned.
    const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    const float det = x1 * y2 - x2 * y1;
    // A triangle with almost no area has no usable gradients, and dividing by det would blow up.
    if (std::fabs(det) < 1e-9f) return false;
    const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
    const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
    const float dudx = (u1 * y2 - u2 * y1) / det, dudy = (u2 * x1 - u1 * x2) / det;
    const float dvdx = (v1 * y2 - v2 * y1) / det, dvdy = (v2 * x1 - v1 * x2) / det;
    const float eps = 1e-7f;
    return std::fabs(dudx) < eps && std::fabs(dvdy) < eps && std::fabs(dudy) > eps &&
           std::fabs(dvdx) > eps;
}

// The plain average of all three corners lies on the same linear mapping of texture to position,
// so splitting a triangle there does not shift its picture. The colour sums are done in int, so
// 255 three times gives 765 and then 255 without wrapping.
SDL_Vertex centroid(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    SDL_Vertex m;
    m.position = SDL_FPoint{(a.position.x + b.position.x + c.position.x) / 3,
                            (a.position.y + b.position.y + c.position.y) / 3};
    m.tex_coord = SDL_FPoint{(a.tex_coord.x + b.tex_coord.x + c.tex_coord.x) / 3,
                             (a.tex_coord.y + b.tex_coord.y + c.tex_coord.y) / 3};
    m.color = SDL_Color{static_cast<Uint8>((a.color.r + b.color.r + c.color.r) / 3),
                        static_cast<Uint8>((a.color.g + b.color.g + c.color.g) / 3),
                        static_cast<Uint8>((a.color.b + b.color.b + c.color.b) / 3),
                        static_cast<Uint8>((a.color.a + b.color.a + c.color.a) / 3)};
    return m;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* windowRenderer) : renderer_(windowRenderer) {
    SDL_RendererInfo info;
    // Software rendering needs the triangle splitting and allows decoding straight into a texture,
    // so it is detected once here; a null renderer counts as not software.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height,
                                                          std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // Set before the first resize, so the destructor frees the renderer made there.
    r->ownsRenderer_ = true;
    if (!r->resizeSurface(width, height)) {
        if (error) *error = std::string("cannot make an offscreen frame: ") + SDL_GetError();
        return nullptr;
    }
    return r;
}

bool SdlRenderer::resizeSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        // Callers build their message from SDL_GetError, so the refusal is put there too.
        SDL_SetError("frame of %dx%d pixels", width, height);
        return false;
    }
    // The new surface and renderer are both made before the old ones are touched, so a failure
    // leaves the previous frame and its textures usable.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to the renderer that made them.
    for (auto& e : textures_) SDL_DestroyTexture(e.second.texture);
    textures_.clear();
    // The renderer goes before its surface because it draws into that surface's memory.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    software_ = true;
    return true;
}

SdlRenderer::~SdlRenderer() {
    for (auto& e : textures_) SDL_DestroyTexture(e.second.texture);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Returns the cached texture, uploading again when the version has changed, or null when SDL
// cannot make one. The use is stamped first, so a texture in use does not go stale.
SDL_Texture* SdlRenderer::textureFor(const Texture2D& texture) {
    Entry& e = textures_[texture.getId()];
    e.lastFrame = frame_;
    if (e.texture && e.version == texture.getVersion()) return e.texture;
    if (software_ && !texture.hasPixels()) return decodeInto(texture, e);
    const Image& image = texture.getImage();
    if (e.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h);
        // A static texture cannot change size, so only one of the same size is updated in place.
        if (w != image.width || h != image.height) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
    }
    if (!e.texture) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      image.width, image.height);
        if (!e.texture) {
            Log::print("Warning: cannot upload a %dx%d texture: %s", image.width, image.height,
                       SDL_GetError());
            // Removes the entry so that no null texture stays cached and the next use tries again;
            // `e` refers to nothing after this.
            textures_.erase(texture.getId());
            return nullptr;
        }
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
    // The image's rows are packed, four bytes a pixel with no padding, so the pitch is width times
    // 4.
    SDL_UpdateTexture(e.texture, nullptr, image.rgba.data(), image.width * 4);
    e.version = texture.getVersion();
    // SDL holds the pixels now; a picture makes them again from its file
    // if this copy goes (a stale texture, a new renderer).
    texture.releasePixels();
    return e.texture;
}

// A picture not in memory is decoded straight into the texture's own
// pixels: the software renderer's streaming texture is a plain surface, so
// the picture is held once and never copied.
SDL_Texture* SdlRenderer::decodeInto(const Texture2D& texture, Entry& e) {
    const int width = texture.getPixelsWide();
    const int height = texture.getPixelsHigh();
    // Any old texture is replaced, not reused: it may have another size, or be a static one from
    // textureFor, which cannot be locked.
    if (e.texture) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!e.texture || SDL_LockTexture(e.texture, nullptr, &pixels, &pitch) != 0) {
        Log::print("Warning: cannot upload a %dx%d texture: %s", width, height, SDL_GetError());
        if (e.texture) SDL_DestroyTexture(e.texture);
        textures_.erase(texture.getId());
        return nullptr;
    }
    // The pitch comes from the lock and may exceed width times 4, so rows must be placed by it.
    texture.writePixelsInto(
        PixelRows{static_cast<uint8_t*>(pixels), width, height, static_cast<std::size_t>(pitch)});
    SDL_UnlockTexture(e.texture);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.version = texture.getVersion();
    return e.texture;
}

// SDL's software renderer copies two triangles that make an upright
// rectangle as one rectangle, and then loses a quarter turn of the texture.
// A turned triangle is drawn as three around its centre, which it cannot
// take for a rectangle.
const std::vector<int>& SdlRenderer::splitTurnedTriangles(const std::vector<int>& indices) {
    // Returns the given list itself when no triangle is turned, which spares a copy; otherwise
    // split_, valid until the next call that splits.
    bool any = false;
    for (std::size_t i = 0; i + 2 < indices.size() && !any; i += 3) {
        any = samplesTurned(vertices_[indices[i]], vertices_[indices[i + 1]],
                            vertices_[indices[i + 2]]);
    }
    if (!any) return indices;
    split_.clear();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (!samplesTurned(vertices_[a], vertices_[b], vertices_[c])) {
            split_.insert(split_.end(), {a, b, c});
            continue;
        }
        // The index the centre will have once appended. The three new triangles a-b-m, b-c-m and
        // c-a-m cover the old one and keep its winding.
        const int m = static_cast<int>(vertices_.size());
        vertices_.push_back(centroid(vertices_[a], vertices_[b], vertices_[c]));
        split_.insert(split_.end(), {a, b, m, b, c, m, c, a, m});
    }
    return split_;
}

void SdlRenderer::dropTextures() {
    for (auto& e : textures_) SDL_DestroyTexture(e.second.texture);
    textures_.clear();
}

void SdlRenderer::dropStaleTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last drawn in frame 100 stays through frame 700 and goes at the end of frame
        // 701.
        if (frame_ - it->second.lastFrame > kStaleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::render(const DrawList& list, const RenderView& view, const Color4B& clear) {
    ++frame_;
    drawCalls_ = 0;
    const Size& frameSize = view.getFrameSize();
    const int fw = static_cast<int>(std::lround(frameSize.width));
    const int fh = static_cast<int>(std::lround(frameSize.height));
    // Only an offscreen frame follows the view's size; a window's renderer has no surface_ and is
    // left alone.
    if (surface_ && (surface_->w != fw || surface_->h != fh) && !resizeSurface(fw, fh)) {
        Log::print("Warning: cannot resize the offscreen frame to %dx%d: %s", fw, fh,
                   SDL_GetError());
        return;
    }
    if (!renderer_) return;

    // Lifts any clip left on the renderer, so the whole frame starts from the clear colour.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const AffineTransform toFrame = view.getDesignToFrameTransform();
    // Nothing is drawn outside the design area: the borders stay clear.
    const Rect& vp = view.getViewport();
    const SDL_Rect viewport{static_cast<int>(std::lround(vp.origin.x)),
                            static_cast<int>(std::lround(frameSize.height - vp.getMaxY())),
                            static_cast<int>(std::lround(vp.size.width)),
                            static_cast<int>(std::lround(vp.size.height))};

    for (const DrawBatch& batch : list.batches()) {
        if (batch.indices.empty()) continue;
        SDL_Rect clip = viewport;
        if (batch.clipped) {
            const SDL_Rect c = pixelRect(batch.clip, toFrame);
            // Nothing of the batch would show when its clip misses the viewport, so it is skipped
            // before its texture is looked up.
            if (!SDL_IntersectRect(&viewport, &c, &clip)) continue;
        }
        SDL_RenderSetClipRect(renderer_, &clip);

        // Also drops the centre points that splitting appended for the batch before.
        vertices_.resize(batch.vertices.size());
        bool allOpaque = true;
        for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
            const DrawVertex& v = batch.vertices[i];
            const Vec2 p = toFrame.apply(v.position);
            SDL_Vertex& out = vertices_[i];
            out.position = SDL_FPoint{p.x, p.y};
            out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord = SDL_FPoint{v.u, v.v};
            allOpaque = allOpaque && v.color.a == 255;
        }
        SDL_Texture* texture = nullptr;
        if (batch.texture) {
            texture = textureFor(*batch.texture);
            // A texture that cannot be made costs its own batch only; the rest of the frame is
            // still drawn.
            if (!texture) continue;
            // An opaque picture drawn at full opacity is copied, not blended:
            // the software renderer's fast path for full-screen backgrounds.
            SDL_SetTextureBlendMode(texture, allOpaque && batch.texture->isOpaque()
                                                 ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND);
        }
        const std::vector<int>* indices = &batch.indices;
        // Must come before the draw call reads vertices_, because splitting may add vertices and
        // move their storage.
        if (texture && software_) indices = &splitTurnedTriangles(batch.indices);
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices->data(), static_cast<int>(indices->size()));
        ++drawCalls_;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (surface_) {
        // SDL queues drawing commands; flushing puts them into the surface, which has no window to
        // present to.
        SDL_RenderFlush(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    // Runs after the frame is drawn, so textures used in it carry the current frame number and
    // stay.
    dropStaleTextures();
}

bool SdlRenderer::frameSize(int* width, int* height) const {
    if (!renderer_) return false;
    if (surface_) {
        *width = surface_->w;
        *height = surface_->h;
        return true;
    }
    return SDL_GetRendererOutputSize(renderer_, width, height) == 0 && *width > 0 && *height > 0;
}

bool SdlRenderer::readPixels(const PixelRows& into) const {
    int w = 0, h = 0;
    // The target must match the frame exactly; nothing is scaled or cropped.
    if (!frameSize(&w, &h) || into.width != w || into.height != h) return false;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
        const auto* src = static_cast<const unsigned char*>(surface_->pixels);
        // Copied row by row because the surface and the target may pad their rows differently.
        for (int y = 0; y < h; ++y) {
            std::memcpy(into.row(y), src + static_cast<std::size_t>(y) * surface_->pitch,
                        static_cast<std::size_t>(w) * 4);
        }
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        return true;
    }
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, into.data,
                                static_cast<int>(into.pitch)) == 0;
}

bool SdlRenderer::readPixels(Image* out) const {
    int w = 0, h = 0;
    if (!frameSize(&w, &h)) return false;
    // Read into a local image first, so *out is changed only when the whole read succeeds.
    Image image(w, h);
    if (!readPixels(image.rows())) return false;
    *out = std::move(image);
    return true;
}

bool SdlRenderer::writePng(const std::string& path, std::string* error) const {
    Image image;
    if (!readPixels(&image)) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return SdlImageDecoder::writePng(image, path, error);
}

}  // namespace engine

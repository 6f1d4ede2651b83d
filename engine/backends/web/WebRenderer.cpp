/*
 * Draws a DrawList through the page's WebGL functions. render opens the frame, then gives each
 * batch a clip rectangle, an uploaded texture and a flat array of corners before issuing its draw.
 * textures_ records what has been uploaded: upload keeps it current while batches are drawn and
 * dropStaleTextures trims it afterwards, both judging age by frame_.
 */
#include "engine/backends/web/WebRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/render/Texture2D.h"

extern "C" {
// web_backends.js
int vocalino_gl_begin(int width, int height, float r, float g, float b, float a);
// Ids cross as double because JavaScript numbers are doubles; whole numbers stay exact up to 2^53.
int vocalino_gl_upload(double id, int width, int height, const unsigned char* rgba);
void vocalino_gl_forget(double id);
void vocalino_gl_draw(double textureId, int x, int y, int w, int h, const float* corners,
                      int cornerCount);
}

namespace engine {
namespace {

// A texture not drawn for this many frames leaves the GPU; it comes back on
// its next use (as in the window).
constexpr unsigned long kStaleFrames = 600;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // frame pixels, origin top left
};

// Maps two opposite corners and sorts them, so a transform that flips an axis still gives a proper
// rectangle; two corners are enough only while toFrame does not rotate. The edges are rounded, not
// the size, so rectangles that share an edge still meet: x from 10.4 to 20.6 gives x 10 and w 11.
PixelRect pixelRect(const Rect& world, const AffineTransform& toFrame) {
    const Vec2 a = toFrame.apply(Vec2(world.getMinX(), world.getMaxY()));
    const Vec2 b = toFrame.apply(Vec2(world.getMaxX(), world.getMinY()));
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that merely touch, such as x 0 to 10 and 10 to 20, count as not overlapping. On false
// *out is left as it was.
bool intersect(const PixelRect& a, const PixelRect& b, PixelRect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = PixelRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

WebRenderer::~WebRenderer() {
    for (const auto& e : textures_) vocalino_gl_forget(static_cast<double>(e.first));
}

bool WebRenderer::upload(const Texture2D& texture) {
    Entry& e = textures_[texture.getId()];
    // Stamped before the early return, so a texture whose pixels never change still counts as used
    // each time it is drawn.
    e.lastFrame = frame_;
    if (e.uploaded && e.version == texture.getVersion()) return true;
    const Image& image = texture.getImage();
    if (!vocalino_gl_upload(static_cast<double>(texture.getId()), image.width, image.height,
                            image.rgba.data())) {
        Log::print("Warning: cannot upload a %dx%d texture", image.width, image.height);
        // This destroys the entry e refers to, so e must not be used after it. The next batch with
        // this texture tries the upload again.
        textures_.erase(texture.getId());
        return false;
    }
    e.uploaded = true;
    e.version = texture.getVersion();
    return true;
}

void WebRenderer::dropStaleTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last drawn in frame 100 is kept through frame 700 and forgotten at the end of
        // frame 701.
        if (frame_ - it->second.lastFrame > kStaleFrames) {
            vocalino_gl_forget(static_cast<double>(it->first));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebRenderer::render(const DrawList& list, const RenderView& view, const Color4B& clear) {
    ++frame_;
    drawCalls_ = 0;
    const Size& frameSize = view.getFrameSize();
    const int fw = static_cast<int>(std::lround(frameSize.width));
    const int fh = static_cast<int>(std::lround(frameSize.height));
    // When the page cannot begin a frame, the draw count stays 0 and no texture is uploaded or
    // dropped, though frame_ has already moved on.
    if (!vocalino_gl_begin(fw, fh, clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f,
                           clear.a / 255.0f)) {
        return;
    }
    const AffineTransform toFrame = view.getDesignToFrameTransform();
    // Nothing is drawn outside the design area: the borders stay clear.
    const Rect& vp = view.getViewport();
    // The viewport's y counts up from the bottom while PixelRect counts down from the top, so its
    // upper edge is measured from the frame's height: in a frame 600 high, a viewport from y 0 to
    // 500 starts at 100.
    const PixelRect viewport{static_cast<int>(std::lround(vp.origin.x)),
                             static_cast<int>(std::lround(frameSize.height - vp.getMaxY())),
                             static_cast<int>(std::lround(vp.size.width)),
                             static_cast<int>(std::lround(vp.size.height))};
    for (const DrawBatch& batch : list.batches()) {
        if (batch.indices.empty()) continue;
        PixelRect clip = viewport;
        // Tested before the upload, so a batch that is clipped away entirely costs no upload and
        // does not keep its texture fresh.
        if (batch.clipped && !intersect(viewport, pixelRect(batch.clip, toFrame), &clip)) continue;
        if (batch.texture && !upload(*batch.texture)) continue;
        corners_.clear();
        corners_.reserve(batch.indices.size() * 8);
        for (int index : batch.indices) {
            if (index < 0 || static_cast<std::size_t>(index) >= batch.vertices.size()) continue;
            const DrawVertex& v = batch.vertices[static_cast<std::size_t>(index)];
            const Vec2 p = toFrame.apply(v.position);
            corners_.insert(corners_.end(),
                            {p.x, p.y, v.u, v.v, v.color.r / 255.0f, v.color.g / 255.0f,
                             v.color.b / 255.0f, v.color.a / 255.0f});
        }
        // Id 0 tells the page that the batch has no texture.
        const double id = batch.texture ? static_cast<double>(batch.texture->getId()) : 0.0;
        // Eight floats make a corner: a quad of two triangles has 6 indices, hence 48 floats and a
        // count of 6.
        vocalino_gl_draw(id, clip.x, clip.y, clip.w, clip.h, corners_.data(),
                         static_cast<int>(corners_.size() / 8));
        ++drawCalls_;
    }
    dropStaleTextures();
}

}  // namespace engine

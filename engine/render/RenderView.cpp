/*
 * Fits a design area into the frame and converts points between the two. The constructor and both
 * setters end in fit, which derives the design size, the scale and the viewport from the frame,
 * the requested size and the policy. The conversions only read those results, so a change to an
 * input must be followed by fit.
 */
#include "engine/render/RenderView.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

RenderView::RenderView(std::string title, const Size& frameSize)
    : title_(std::move(title)), frameSize_(frameSize) {
    fit();
}

void RenderView::setFrameSize(const Size& size) {
    frameSize_ = size;
    fit();
}

bool RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Negated comparisons, so that NaN is refused as well.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        Log::print("RenderView: design resolution %.2fx%.2f refused, both sides must be positive",
                   width, height);
        return false;
    }
    hasDesign_ = true;
    requested_ = Size(width, height);
    policy_ = policy;
    fit();
    return true;
}

void RenderView::fit() {
    const float fw = frameSize_.width;
    const float fh = frameSize_.height;
    if (!hasDesign_) {
        designSize_ = frameSize_;
        scaleX_ = scaleY_ = 1.0f;
        viewport_ = Rect(0, 0, fw, fh);
        return;
    }
    const float dw = requested_.width;
    const float dh = requested_.height;
    float scale = 1.0f;
    switch (policy_) {
        case ResolutionPolicy::ShowAll:
            // A 480x320 design in a 640x960 frame gets min(1.33, 3) = 1.33; the viewport is then
            // 640x426.7, with borders of 266.7 pixels below and above.
            scale = std::min(fw / dw, fh / dh);
            designSize_ = requested_;
            break;
        case ResolutionPolicy::FixedHeight:
            scale = fh / dh;
            // A frame without height gives scale 0; the width becomes 0 instead of a division by
            // zero.
            designSize_ = Size(scale > 0.0f ? fw / scale : 0.0f, dh);
            break;
        case ResolutionPolicy::FixedWidth:
            scale = fw / dw;
            designSize_ = Size(dw, scale > 0.0f ? fh / scale : 0.0f);
            break;
    }
    scaleX_ = scaleY_ = scale;
    const float vw = designSize_.width * scale;
    const float vh = designSize_.height * scale;
    viewport_ = Rect((fw - vw) / 2.0f, (fh - vh) / 2.0f, vw, vh);
}

Vec2 RenderView::convertFramePointToDesign(const Vec2& framePixel) const {
    // An empty frame has no points to map to.
    if (scaleX_ <= 0.0f || scaleY_ <= 0.0f) return Vec2();
    const float fromBottom = frameSize_.height - framePixel.y;
    return Vec2((framePixel.x - viewport_.origin.x) / scaleX_,
                (fromBottom - viewport_.origin.y) / scaleY_);
}

AffineTransform RenderView::getDesignToFrameTransform() const {
    AffineTransform t;
    t.a = scaleX_;
    // The minus turns y over: design y 0 lands on the viewport's bottom edge, and larger values
    // move up the frame.
    t.d = -scaleY_;
    t.tx = viewport_.origin.x;
    t.ty = frameSize_.height - viewport_.origin.y;
    return t;
}

}  // namespace engine

#pragma once

#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// How a design area is fitted into the frame.
enum class ResolutionPolicy {
    // The whole design area, scaled uniformly; borders where the aspects differ.
    ShowAll,
    // The design height fills the frame height; the width follows the frame's aspect.
    FixedHeight,
    // The design width fills the frame width; the height follows the frame's aspect.
    FixedWidth,
};

// The resolution side of the surface the frame loop draws into: the frame in
// pixels and the design resolution that the scene graph lays out in points.
// Until a design resolution is set, one point is one pixel of the frame.
class RenderView {
public:
    explicit RenderView(std::string title = std::string(), const Size& frameSize = Size(640, 960));

    const std::string& getTitle() const { return title_; }

    // A new frame keeps the requested design resolution and fits it again.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return frameSize_; }

    // A design size with a zero or negative side cannot be fitted: it is
    // refused with a log line and the previous resolution stays.
    bool setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The size that was asked for, before a fixed policy adapts one side.
    const Size& getRequestedDesignSize() const { return requested_; }

    // The window size in points: the design area the scene graph sees. Under
    // a fixed policy one side follows the frame's aspect.
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Frame pixels per design point along each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the frame the design area covers, in pixels from the
    // frame's bottom-left corner.
    const Rect& getViewport() const { return viewport_; }

    // A frame pixel location (origin top left, y down, as windows report
    // touches) to design points (origin bottom left, y up).
    Vec2 convertFramePointToDesign(const Vec2& framePixel) const;
    // The inverse: design points to frame pixels (origin top left, y down),
    // the one transform every renderer draws with.
    AffineTransform getDesignToFrameTransform() const;
    Vec2 convertDesignPointToFrame(const Vec2& designPoint) const {
        return getDesignToFrameTransform().apply(designPoint);
    }

private:
    void fit();

    std::string title_;
    Size frameSize_;
    bool hasDesign_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Size requested_;
    Size designSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewport_;
};

}  // namespace engine

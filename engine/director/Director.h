#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderView.h"
#include "engine/time/Scheduler.h"
#include "engine/base/Size.h"

namespace engine {

// The frame loop. One frame = scheduler, then the per-frame hooks (actions,
// drawing), in that order. Time is whatever the host feeds to mainLoop:
// real frame deltas in a window, fixed steps on virtual time headless.
class Director {
public:
    static Director& getInstance();

    // The scene graph's scheduler, which this loop drives.
    Scheduler& getScheduler();

    void mainLoop(float dt);
    // Seconds of frame time fed to mainLoop so far (virtual time headless).
    double getTotalTime() const;
    unsigned long getTotalFrames() const { return totalFrames_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // Stopped: mainLoop does nothing until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // The view drawn into; nullptr until the host or the app attaches one.
    RenderView* getRenderView() const { return renderView_.get(); }
    void setRenderView(std::unique_ptr<RenderView> view) { renderView_ = std::move(view); }

    // The render view's frame in pixels, as the host reports it. Setting a
    // frame with no view attached attaches an untitled one: the platform
    // names the frame when it creates the surface. With no view the frame
    // reads as the default 640x960.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const;

    // The window size in design points (the frame itself until a design
    // resolution is set).
    Size getWinSize() const;

    // Pixels of a picture per design point.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // Per-frame work after the scheduler (actions, drawing); returns an id.
    using FrameHook = std::function<void(float dt)>;
    int addFrameHook(FrameHook hook);
    void removeFrameHook(int id);

    // Back to the state of a fresh process (tests).
    void reset();

private:
    Director() = default;

    unsigned long totalFrames_ = 0;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    std::unique_ptr<RenderView> renderView_;
    float contentScaleFactor_ = 1.0f;
    struct Hook {
        int id;
        FrameHook fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color4B.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/time/Scheduler.h"

namespace engine {

class ActionManager;
class Label;
class LayerColor;
class EventDispatcher;
class Node;
class Renderer;
class Scene;

// The frame loop. One frame has fixed phases: the scheduler's timers, then
// the actions, then drawing — only when something visible changed or an
// action ran, so an idle frame costs next to nothing. Time is whatever the
// host feeds in: real frame deltas in a window, whole frames on virtual time
// headless; either way it moves the one frame clock.
class Director {
public:
    // The live engine context's.
    static Director& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(Director* instance);
    // Whether an engine context is live (a caller that may come before one).
    static bool hasInstance();

    // Needs the live context's facilities below it (the engine context
    // makes it last and destroys it first).
    Director();
    // The running scene leaves and is cleaned up (its nodes' timers,
    // actions and listeners go) while everything it talks to still exists.
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();

    // --- scenes ---
    // The first scene: it joins at once (onEnter), so input reaches it
    // before the first frame; after end() it starts a new run. With a
    // scene already running it replaces it.
    void runWithScene(const RefPtr<Scene>& scene);
    // The next scene takes over at the start of the next frame, so a scene
    // can replace itself from inside its own handlers; the old one leaves
    // (onExit) and is cleaned up.
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return runningScene_.get(); }

    // --- the loop ---
    // One frame of dt seconds.
    void mainLoop(double dt);
    // One frame ending at the given frame time exactly (a loop on virtual
    // time counts whole frames, so the clock never drifts). Without draw the
    // frame runs its timers and actions but draws nothing, for a host that
    // outputs no frame or only a later one (drawScene then draws it).
    void mainLoopAt(double frameTime, bool draw = true);
    // Seconds of frame time run so far (virtual time headless).
    double getTotalTime() const;
    unsigned long getTotalFrames() const { return totalFrames_; }
    // Frames that were drawn: fewer than run when frames were idle.
    unsigned long getDrawnFrames() const { return drawnFrames_; }

    // Walks the running scene into the frame's draw list and hands it to the
    // renderer, if one is set; returns the list.
    const DrawList& drawScene();
    // The host's renderer (not owned); nullptr draws into the list only.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    const Color4B& getClearColor() const { return clearColor_; }

    // The pace the host runs frames at.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // The statistics overlay (frame rate and draw count), off by default.
    void setDisplayStats(bool on);
    bool isDisplayStats() const { return displayStats_; }
    // The overlay's text, e.g. "60.0 fps  3 draws"; frames per second over
    // the last half second of frame time, draw batches of the last frame
    // drawn. Drawn above the scene at the visible origin in small white
    // type on a dark strip (when the host has a text rasterizer).
    const std::string& getStatsText() const { return statsText_; }
    // Draws the overlay another way instead; an empty one restores the
    // loop's own.
    using StatsDrawer =
        std::function<void(DrawList& list, const std::string& text, const Vec2& origin)>;
    void setStatsDrawer(StatsDrawer drawer) { statsDrawer_ = std::move(drawer); }

    // Stopped: mainLoop does nothing until startAnimation (the app is in
    // the background). The first frame after a restart carries no time, so
    // timers and actions go on where they stopped instead of leaping.
    void stopAnimation() { animating_ = false; }
    void startAnimation() {
        if (!animating_) restarted_ = true;
        animating_ = true;
    }
    bool isAnimating() const { return animating_; }
    // Ends the run: the scene leaves and is cleaned up and the loop stops;
    // the host quits when it sees isEnded.
    void end();
    bool isEnded() const { return ended_; }

    // --- the view ---
    // Always there: a default 640x960 one until the host attaches its own.
    RenderView* getRenderView() const { return renderView_.get(); }
    // Replaces the view; a null view is refused (the loop needs one).
    void setRenderView(std::unique_ptr<RenderView> view);
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const;
    // The window in design points.
    Size getWinSize() const;
    // The part of the design area that shows in the frame: all of it under
    // show-all, origin (0, 0).
    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;

    // Pixels of a picture per design point.
    // Pictures are sized in points at this factor from now on.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }

private:
    void setNextScene();
    void updateStats(double dt);
    void drawStats();

    unsigned long totalFrames_ = 0;
    unsigned long drawnFrames_ = 0;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool restarted_ = false;
    std::unique_ptr<RenderView> renderView_;
    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};
    float contentScaleFactor_ = 1.0f;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    DrawList drawList_;
    StatsDrawer statsDrawer_;
    RefPtr<Label> statsLabel_;
    RefPtr<LayerColor> statsStrip_;
    bool statsLabelFailed_ = false;
    std::string statsText_;
    double statsWindow_ = 0.0;
    unsigned long statsFrames_ = 0;
};

}  // namespace engine

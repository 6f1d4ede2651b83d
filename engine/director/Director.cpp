/*
 * Runs the frame loop and holds the running scene. Each mainLoopAt() moves the shared clock,
 * switches to a queued scene, updates the timers and then the actions, and draws only if an action
 * ran or needsRedraw is set in NodeContext. runWithScene() enters a first scene at once,
 * replaceScene() leaves the switch to the next frame, and end() stops the loop until a scene is
 * run again. The other facilities are reached through their own instances, so NodeContext has to
 * be installed before a Director is made and still be there when it goes.
 */
#include "engine/director/Director.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/ActionManager.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {

InstanceSlot<Director> g_instance("Director");

}  // namespace

Director& Director::getInstance() { return g_instance.get(); }

void Director::setInstance(Director* instance) { g_instance.set(instance); }

// Uses find(), so asking with no instance answers false and does not abort.
bool Director::hasInstance() { return g_instance.find() != nullptr; }

Director::Director() : renderView_(std::make_unique<RenderView>()) {
    NodeContext::current().renderView = renderView_.get();
}

Director::~Director() {
    // First, so the scene exits while the render view and the facilities its nodes use are still
    // there.
    end();
    statsLabel_.reset();
    statsStrip_.reset();
    NodeContext& context = NodeContext::current();
    // Cleared only if it still points at this view, so one installed by someone else is left
    // alone.
    if (context.renderView == renderView_.get()) context.renderView = nullptr;
}

Scheduler& Director::getScheduler() { return NodeContext::scheduler(); }

ActionManager& Director::getActionManager() { return ActionManager::getInstance(); }

EventDispatcher& Director::getEventDispatcher() { return EventDispatcher::getInstance(); }

double Director::getTotalTime() const { return FrameClock::shared().now(); }

// --- scenes ---

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        Log::print("Warning: cannot run a null scene");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    if (ended_) {
        // A first scene after end() starts a new run.
        ended_ = false;
        animating_ = true;
    }
    // Set before onEnter(), so a replaceScene() called from inside it is queued for the next frame
    // and not run as a first scene.
    runningScene_ = scene;
    runningScene_->onEnter();
    NodeContext::markDirty();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        Log::print("Warning: cannot replace the scene with a null scene");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Only the latest request counts: a second call before the next frame overwrites the first,
    // whose scene is never entered.
    nextScene_ = scene;
}

void Director::setNextScene() {
    // Held until both have switched: the old scene's exit code may drop the
    // last other reference to either.
    RefPtr<Scene> old = runningScene_;
    RefPtr<Scene> next = nextScene_;
    // Emptied before any scene code runs, so a replaceScene() made from onExit() or onEnter()
    // survives for the following frame.
    nextScene_.reset();
    // Replacing a scene with itself does nothing: it neither exits nor enters again.
    if (old == next) return;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    next->onEnter();
    NodeContext::markDirty();
}

// --- the loop ---

void Director::mainLoop(double dt) { mainLoopAt(FrameClock::shared().now() + (dt > 0 ? dt : 0)); }

void Director::mainLoopAt(double frameTime, bool draw) {
    if (!animating_) return;
    FrameClock& clock = FrameClock::shared();
    // Measured before the clock moves, and never negative: from 10.0 to 10.5 gives 0.5, while a
    // frame time of 9.9 gives 0.
    double dt = frameTime > clock.now() ? frameTime - clock.now() : 0.0;
    if (restarted_) {
        restarted_ = false;
        // The clock still advances by the whole gap below, but timers and actions see no time pass
        // in this frame.
        dt = 0.0;
    }
    clock.advanceTo(frameTime);
    ++totalFrames_;
    // Ahead of the timers and actions, so the old scene gets no update in the frame that replaces
    // it.
    if (nextScene_) setNextScene();
    getScheduler().update(static_cast<float>(dt));
    const bool actionsRan = ActionManager::getInstance().update(dt);
    if (displayStats_) updateStats(dt);
    // With draw false needsRedraw stays set, so a change marked there is drawn by a later frame.
    if (draw && (actionsRan || NodeContext::current().needsRedraw)) drawScene();
}

const DrawList& Director::drawScene() {
    drawList_.clear();
    if (runningScene_) runningScene_->visit(drawList_, AffineTransform::identity(), 255);
    if (displayStats_ && !statsText_.empty()) {
        if (statsDrawer_) {
            statsDrawer_(drawList_, statsText_, getVisibleOrigin());
        } else {
            drawStats();
        }
    }
    if (renderer_) renderer_->render(drawList_, *renderView_, clearColor_);
    // Cleared last: what a node prepares while it is drawn (a label drawing
    // its text) is in this frame already and needs no other.
    NodeContext::current().needsRedraw = false;
    ++drawnFrames_;
    return drawList_;
}

void Director::setAnimationInterval(double seconds) {
    // Written as !(seconds > 0) so that NaN is refused too; isfinite() then catches infinity.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::print("Warning: frame interval %f refused; it stays %f", seconds, animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setDisplayStats(bool on) {
    if (displayStats_ == on) return;
    displayStats_ = on;
    statsWindow_ = 0.0;
    statsFrames_ = 0;
    statsText_.clear();
    statsLabel_.reset();
    statsStrip_.reset();
    // Switching the display off and on again gives the label another try.
    statsLabelFailed_ = false;
    NodeContext::markDirty();
}

void Director::updateStats(double dt) {
    statsWindow_ += dt;
    ++statsFrames_;
    // The first figure appears at once, as the text is still empty; after that it changes every
    // half second. 30 frames in 0.5 s read as 60.0 fps. The draw count is that of the last drawn
    // frame, since this runs before drawScene().
    if (statsWindow_ < 0.5 && !statsText_.empty()) return;
    const double fps = statsWindow_ > 0 ? static_cast<double>(statsFrames_) / statsWindow_ : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f fps  %zu draws", fps, drawList_.batches().size());
    // A redraw is asked for only when the text differs, so a steady figure does not keep an idle
    // screen drawing.
    if (statsText_ != text) {
        statsText_ = text;
        NodeContext::markDirty();
    }
    statsWindow_ = 0.0;
    statsFrames_ = 0;
}

void Director::drawStats() {
    constexpr float kPadding = 2.0f;
    if (!statsLabel_) {
        // Tried once per switch-on: without a rasterizer there is only the text.
        if (statsLabelFailed_) return;
        statsLabel_ = Label::createWithSystemFont(statsText_, "Verdana", 10);
        statsLabelFailed_ = !statsLabel_;
        if (!statsLabel_) return;
        statsLabel_->setAnchorPoint(Vec2(0, 0));
        // Made with no size, because it is fitted to the text on each draw below.
        statsStrip_ = LayerColor::create(Color4B(0, 0, 0, 160), 0, 0);
    } else {
        statsLabel_->setString(statsText_);
    }
    // Above everything, in window points: it belongs to no scene.
    const Vec2 origin = getVisibleOrigin();
    const Size text = statsLabel_->getContentSize();
    statsStrip_->setPosition(origin);
    statsStrip_->setContentSize(Size(text.width + 2 * kPadding, text.height + 2 * kPadding));
    statsLabel_->setPosition(origin.x + kPadding, origin.y + kPadding);
    // The strip goes into the list before the label, so the text lies on top of it.
    statsStrip_->visit(drawList_, AffineTransform::identity(), 255);
    statsLabel_->visit(drawList_, AffineTransform::identity(), 255);
}

void Director::end() {
    // A queued scene is dropped without ever being entered.
    nextScene_.reset();
    if (runningScene_) {
        // Moved out first, so runningScene_ is already empty while the exit code runs, and an
        // end() called from there does not exit the scene twice.
        RefPtr<Scene> old = std::move(runningScene_);
        old->onExit();
        old->cleanup();
    }
    animating_ = false;
    ended_ = true;
}

// --- the view ---

void Director::setRenderView(std::unique_ptr<RenderView> view) {
    if (!view) {
        Log::print("Warning: the frame loop keeps its render view; a null one is refused");
        return;
    }
    renderView_ = std::move(view);
    // NodeContext holds a plain pointer to the view, so it has to follow each change of owner.
    NodeContext::current().renderView = renderView_.get();
    NodeContext::markDirty();
}

void Director::setFrameSize(const Size& size) {
    renderView_->setFrameSize(size);
    NodeContext::markDirty();
}

const Size& Director::getFrameSize() const { return renderView_->getFrameSize(); }

Size Director::getWinSize() const { return renderView_->getDesignResolutionSize(); }

// The whole design area counts as visible, so its origin is zero and its size is the window size.
Vec2 Director::getVisibleOrigin() const { return Vec2(0, 0); }

Size Director::getVisibleSize() const { return getWinSize(); }

void Director::setContentScaleFactor(float factor) {
    contentScaleFactor_ = factor;
    TextureCache::getInstance().setContentScaleFactor(factor);
}

}  // namespace engine

#include "engine/director/Director.h"

#include <algorithm>

#include "engine/scene/NodeContext.h"
#include "engine/time/FrameClock.h"

namespace engine {

Director& Director::getInstance() {
    static Director director;
    return director;
}

Scheduler& Director::getScheduler() { return NodeContext::scheduler(); }

double Director::getTotalTime() const { return FrameClock::shared().now(); }

void Director::mainLoop(float dt) {
    if (!animating_) return;
    FrameClock::shared().advance(dt);
    ++totalFrames_;
    getScheduler().update(dt);
    // A hook may add or remove hooks: the ones added wait for the next frame,
    // the ones removed do not run any more.
    const auto hooks = hooks_;
    for (const auto& h : hooks) {
        if (!h.fn) continue;
        auto live = std::find_if(hooks_.begin(), hooks_.end(),
                                 [&h](const Hook& other) { return other.id == h.id; });
        if (live != hooks_.end()) h.fn(dt);
    }
}

void Director::setFrameSize(const Size& size) {
    if (renderView_) {
        renderView_->setFrameSize(size);
    } else {
        renderView_ = std::make_unique<RenderView>(std::string(), size);
    }
}

const Size& Director::getFrameSize() const {
    static const Size kDefaultFrame(640, 960);
    return renderView_ ? renderView_->getFrameSize() : kDefaultFrame;
}

Size Director::getWinSize() const {
    return renderView_ ? renderView_->getDesignResolutionSize() : getFrameSize();
}

int Director::addFrameHook(FrameHook hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Director::removeFrameHook(int id) {
    hooks_.erase(
        std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
        hooks_.end());
}

void Director::reset() {
    // Drops pending cross-thread functions too: they belong to the old run.
    getScheduler().reset();
    FrameClock::shared().reset();
    totalFrames_ = 0;
    animationInterval_ = 1.0 / 60.0;
    displayStats_ = false;
    animating_ = true;
    renderView_.reset();
    contentScaleFactor_ = 1.0f;
    hooks_.clear();
}

}  // namespace engine

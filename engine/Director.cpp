/*
 * Advances total time and the frame count by one frame, runs the scheduler, then the frame hooks,
 * all with the same dt; while animation is off, none of this happens.
 */
#include "engine/Director.h"

#include <algorithm>

namespace engine {

Director& Director::getInstance() {
    static Director director;
    return director;
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    totalTime_ += dt;
    ++totalFrames_;
    scheduler_.update(dt);
    // Loops over a copy because a hook may add or remove hooks; an added one first runs next
    // frame.
    auto hooks = hooks_;
    for (auto& h : hooks) {
        if (h.fn) h.fn(dt);
    }
}

int Director::addFrameHook(FrameHook hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Director::removeFrameHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Director::reset() {
    scheduler_.unscheduleAll();
    scheduler_.update(0.0f);
    totalTime_ = 0.0;
    totalFrames_ = 0;
    animationInterval_ = 1.0 / 60.0;
    displayStats_ = false;
    animating_ = true;
    frameSize_ = Size(640, 960);
    hooks_.clear();
}

}  // namespace engine

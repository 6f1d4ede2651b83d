#include "engine/director/HeadlessLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/time/FrameClock.h"

namespace engine {

HeadlessLoop::HeadlessLoop(Director& director, int framesPerSecond)
    : director_(director),
      fps_(framesPerSecond > 0 ? framesPerSecond : 60),
      startTime_(FrameClock::shared().now()) {
    if (framesPerSecond <= 0) {
        Log::print("Warning: frame rate %d is not positive; stepping at 60 frames per second",
                   framesPerSecond);
    }
}

void HeadlessLoop::stepFrame() {
    ++frames_;
    if (beforeFrame_) beforeFrame_(now());
    // The frame's end time from the frame count: no sum of rounded deltas.
    director_.mainLoopAt(startTime_ + now(), drawFrames_);
}

void HeadlessLoop::stepFrames(unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) stepFrame();
}

void HeadlessLoop::advance(double seconds) {
    advance(seconds, [] { return true; });
}

void HeadlessLoop::advance(double seconds, const std::function<bool()>& busy) {
    if (!(seconds > 0)) return;
    if (!std::isfinite(seconds)) {
        Log::print("Warning: cannot advance the frame loop by %f seconds", seconds);
        return;
    }
    // Frames stepped one by one count as time advanced.
    advancedTo_ = std::max(advancedTo_, now()) + seconds;
    // The small slack keeps 0.1 s at 60 fps at exactly 6 frames.
    auto target = static_cast<unsigned long>(std::floor(advancedTo_ * fps_ + 1e-6));
    while (frames_ < target && busy()) stepFrame();
    if (frames_ < target) {
        frames_ = target;
        if (beforeFrame_) beforeFrame_(now());
        // One frame that ends where the skipped ones would have: the clock
        // stays on whole frames.
        director_.mainLoopAt(startTime_ + now(), drawFrames_);
    }
}

}  // namespace engine

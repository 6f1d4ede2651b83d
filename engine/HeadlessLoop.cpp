/*
 * Drives the Director in fixed steps of 1/fps seconds without waiting for real time; each frame is
 * counted first, then announced to beforeFrame_, then run.
 */
#include "engine/HeadlessLoop.h"

#include <cmath>

#include "engine/Director.h"

namespace engine {

HeadlessLoop::HeadlessLoop(Director& director, int framesPerSecond)
    : director_(director), fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}

void HeadlessLoop::stepFrame() {
    ++frames_;
    if (beforeFrame_) beforeFrame_(now());
    director_.mainLoop(1.0f / static_cast<float>(fps_));
}

void HeadlessLoop::stepFrames(unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) stepFrame();
}

void HeadlessLoop::advance(double seconds) {
    // Written as a negation so that NaN is turned away too, along with zero and negatives.
    if (!(seconds > 0)) return;
    // The small slack keeps 0.1 s at 60 fps at exactly 6 frames.
    auto target = static_cast<unsigned long>(std::floor((now() + seconds) * fps_ + 1e-6));
    while (frames_ < target) stepFrame();
}

}  // namespace engine

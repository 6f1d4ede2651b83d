#include "desktop/RealTimePacer.h"

#include "engine/HeadlessLoop.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace vocalino {
namespace {

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RealTimePacer::RealTimePacer(bool realTime) : realTime_(realTime), startWall_(wallSeconds()) {}

void RealTimePacer::stepFrame(engine::HeadlessLoop& loop) {
    if (startVirtual_ < 0) {
        startVirtual_ = loop.now();
        startWall_ = wallSeconds();
    }
    loop.stepFrame();
    if (!realTime_) return;
    double due = startWall_ + (loop.now() - startVirtual_);
    double wait = due - wallSeconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void RealTimePacer::advance(engine::HeadlessLoop& loop, double seconds) {
    if (!(seconds > 0)) return;
    auto target = static_cast<unsigned long>(
        std::floor((loop.now() + seconds) * loop.getFramesPerSecond() + 1e-6));
    while (loop.getFrameCount() < target) stepFrame(loop);
}

void RealTimePacer::drain(engine::HeadlessLoop& loop, double maxSeconds,
                          const std::function<bool()>& done) {
    double until = loop.now() + maxSeconds;
    while (loop.now() < until && !done()) stepFrame(loop);
    advance(loop, 1.0);
}

}  // namespace vocalino

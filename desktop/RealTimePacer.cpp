#include "desktop/RealTimePacer.h"

#include "engine/director/HeadlessLoop.h"

#include <chrono>
#include <thread>

namespace vocalino {
namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RealTimePacer::RealTimePacer(engine::HeadlessLoop& loop, bool realTime) : loop_(loop) {
    if (!realTime) return;
    loop_.setBeforeFrame([this](double now) {
        if (startWall_ < 0) {
            startWall_ = wallSeconds();
            startVirtual_ = now;
        }
        double wait = startWall_ + (now - startVirtual_) - wallSeconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    });
}

RealTimePacer::~RealTimePacer() { loop_.setBeforeFrame(nullptr); }

void RealTimePacer::drain(double maxSeconds, const std::function<bool()>& done) {
    double until = loop_.now() + maxSeconds;
    while (loop_.now() < until && !done()) loop_.stepFrame();
    loop_.advance(1.0);
}

}  // namespace vocalino

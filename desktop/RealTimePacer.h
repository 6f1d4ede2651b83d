#pragma once

#include <functional>

namespace engine {
class HeadlessLoop;
}

namespace vocalino {

// When sound goes to the device, keeps a headless loop in step with the
// wall clock (each frame waits for its moment), so what is heard has its
// real timing. Otherwise frames run as fast as they can.
class RealTimePacer {
public:
    RealTimePacer(engine::HeadlessLoop& loop, bool realTime);
    ~RealTimePacer();
    RealTimePacer(const RealTimePacer&) = delete;
    RealTimePacer& operator=(const RealTimePacer&) = delete;

    // Steps until done() holds (checked every frame) or at most maxSeconds;
    // then one more second so the last clip plays out.
    void drain(double maxSeconds, const std::function<bool()>& done);

private:
    engine::HeadlessLoop& loop_;
    double startWall_ = -1.0;
    double startVirtual_ = 0.0;
};

}  // namespace vocalino

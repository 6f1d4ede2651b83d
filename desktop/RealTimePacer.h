#pragma once

#include <functional>

namespace engine {
class HeadlessLoop;
}

namespace vocalino {

// Steps a headless loop; when sound goes to the device it also keeps the
// loop in step with the wall clock, so what is heard has its real timing.
class RealTimePacer {
public:
    explicit RealTimePacer(bool realTime);
    void advance(engine::HeadlessLoop& loop, double seconds);
    // Steps until done() holds (checked every frame) or at most maxSeconds;
    // then one more second so the last clip plays out.
    void drain(engine::HeadlessLoop& loop, double maxSeconds, const std::function<bool()>& done);

private:
    void stepFrame(engine::HeadlessLoop& loop);
    bool realTime_;
    double startWall_;
    double startVirtual_ = -1.0;
};

}  // namespace vocalino

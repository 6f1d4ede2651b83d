#pragma once

namespace engine {

// The one time of the program: seconds of frame time the frame loop has run.
// Only the loop moves it; the scheduler's timers, the actions, the audio
// engine's time stamps and the helper library's clock all read it, so a
// headless run and a window run see the same time line.
class FrameClock {
public:
    // The live engine context's.
    static FrameClock& shared();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(FrameClock* instance);

    double now() const { return now_; }
    void advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }
    // Sets the time exactly (a loop on virtual time counts whole frames, so
    // it never adds up rounding); time never goes back.
    void advanceTo(double time) {
        if (time > now_) now_ = time;
    }

private:
    double now_ = 0.0;
};

}  // namespace engine

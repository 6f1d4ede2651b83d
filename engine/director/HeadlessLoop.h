#pragma once

#include <functional>

namespace engine {

class Director;

// Steps the frame loop at a fixed rate on virtual time, with no window.
// Virtual time is counted in whole frames, so it never drifts: each frame
// sets the frame clock to the loop's start plus frames / rate exactly.
class HeadlessLoop {
public:
    explicit HeadlessLoop(Director& director, int framesPerSecond = 60);

    int getFramesPerSecond() const { return fps_; }
    // Seconds of virtual time since this loop started.
    double now() const { return static_cast<double>(frames_) / fps_; }
    unsigned long getFrameCount() const { return frames_; }

    void stepFrame();
    void stepFrames(unsigned long count);
    // Moves virtual time on by seconds and steps every frame whose time is
    // at or before it. What is left short of a frame is kept, so many short
    // advances add up to the frames their sum holds.
    void advance(double seconds);
    // The same, stepping frame by frame only while busy() holds; the rest,
    // where nothing is scheduled, is passed over in one frame of that
    // length, so a long wait costs no more than a short one.
    void advance(double seconds, const std::function<bool()>& busy);

    // Runs before each frame, with the virtual time that frame ends at; the
    // host points the voice's clock here.
    void setBeforeFrame(std::function<void(double now)> hook) { beforeFrame_ = std::move(hook); }

    // Whether the frames stepped draw what changed (on by default). A host
    // that writes no frame, or only the last one, turns it off and draws
    // that one itself: nobody sees the frames in between.
    void setDrawFrames(bool draw) { drawFrames_ = draw; }
    bool getDrawFrames() const { return drawFrames_; }

private:
    Director& director_;
    int fps_;
    double startTime_;  // the frame clock when the loop was made
    unsigned long frames_ = 0;
    double advancedTo_ = 0.0;  // virtual time asked for by advance
    std::function<void(double)> beforeFrame_;
    bool drawFrames_ = true;
};

}  // namespace engine

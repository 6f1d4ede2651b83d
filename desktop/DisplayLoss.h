#pragma once

namespace vocalino {

// When the window's connection to the X server breaks (the server goes, or
// the window is killed with `xdotool windowkill`), Xlib calls its I/O error
// handler from inside whichever call noticed, often in the middle of
// drawing a frame, and its own handler exits there: every exit handler and
// static destructor then tears the engine down under that frame. Ours keeps
// the settings, says so in one line and ends the process at once with
// status 1, so that nothing is torn down mid-frame.
class DisplayLoss {
public:
    DisplayLoss() = delete;

    // Once SDL's video runs on X11; on any other video driver it does nothing.
    static void install();
};

}  // namespace vocalino

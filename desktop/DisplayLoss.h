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
    // Before SDL's video starts on X11. A failed request (a window gone by
    // the time an event sent to it arrives: SDL wakes its event wait from
    // other threads by sending one to the window) is answered by Xlib's own
    // handler with exit(1), the settings unsaved; ours says it in one line
    // and goes on. SDL passes errors on to the handler it found at its
    // start and puts that one back at its end, when it closes its second
    // connection: so this must come first.
    static void keepRunningOnFailedRequests();
};

}  // namespace vocalino

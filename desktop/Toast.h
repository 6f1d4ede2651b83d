#pragma once

#include <string>

namespace vocalino {

class HostSession;

// A short message over the app, as a phone shows one: low on the window,
// gone after two seconds, a new one replacing the old, and never over a
// panel (whose text it would hide). Drawn by every host that draws (the
// window, screenshots), so both show the same.
class Toast {
public:
    // Shows the text, unless a panel is shown.
    static void show(const std::string& text);
    // A toast shown before a panel opened gives way to it.
    static void hideUnderPanels();
    // The toast is let go before the session ends the scene.
    static void releaseAtEnd(HostSession& session);
};

}  // namespace vocalino

#pragma once

#include <string>

namespace vocalino {

// A short message over the app, as a phone shows one: low on the window,
// gone after two seconds, a new one replacing the old. Drawn by every host
// that draws (the window, screenshots), so both show the same.
class Toast {
public:
    static void show(const std::string& text);
};

}  // namespace vocalino

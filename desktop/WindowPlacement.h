#pragma once

#include <vector>

namespace engine {
class SettingsStore;
}

namespace vocalino {

// A window's place on the screens, in screen pixels.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool centred = true;  // no place of its own: centred on the first screen
};

// The window's smallest size, and the size and place it keeps from one run
// to the next in the settings store ("window_width", "window_height",
// "window_x", "window_y").
class WindowPlacement {
public:
    WindowPlacement() = delete;

    struct Area {
        int x, y, width, height;
    };

    // The frame's shape, 240 pixels on its narrower side: smaller, the keys'
    // symbols could no longer be read.
    static void minimumSize(int frameWidth, int frameHeight, int* width, int* height);

    // Where the window opens. The stored size when both sides are at least
    // the minimum (larger than the screen's usable area: fitted to it, the
    // frame's shape kept), else the frame's size fitted to that area; the
    // stored place when the window would have at least a corner's worth of
    // itself on one of the screens, else centred. Values that are missing,
    // of another type or absurd fall back so, one by one.
    static WindowPlace restore(const engine::SettingsStore& store, int frameWidth, int frameHeight,
                               const std::vector<Area>& screens);

    // Stored, not flushed: the settings are flushed when the window closes.
    static void remember(engine::SettingsStore& store, const WindowPlace& place);
};

}  // namespace vocalino

#pragma once

#include <map>
#include <memory>
#include <string>

#include "desktop/WindowKeys.h"
#include "engine/context/EngineContext.h"

class HostControl;

namespace engine {
class WebRenderer;
}

namespace vocalino {

// The page's host: hands the engine the browser backends, starts the app on
// the one start path every host uses, and runs the frame loop only while
// something moves — the page schedules the next frame from what a frame
// answers, so an idle page runs no animation frames and no timers.
class WebHost {
public:
    struct Options {
        int frameWidth = 640;
        int frameHeight = 960;
        std::string systemLanguage;  // "" = the browser's
        std::string resources = "/resources";
    };

    static WebHost& instance();

    // False with a message when the app cannot start.
    bool start(const Options& options, std::string* error);

    // One frame of dt seconds. Returns when the next one is wanted: 0 at the
    // next animation frame, a positive number of seconds for the next timer,
    // -1 for never (until input arrives).
    double frame(double dt);

    // Touches in frame pixels (origin top left).
    void touch(int phase, int id, float x, float y);
    // A key of the keyboard: `code` the physical key (what its release
    // names), `name` as the key table names the window's keys ("Return",
    // "F2", "Ctrl+L"), `character` the one it types (0 if none). The same
    // map as the window's; true when the app took the key.
    bool key(bool down, const std::string& code, const std::string& name, int character,
             bool repeat);
    // The browser's back gesture or Esc.
    void back();
    void setBackground(bool background);
    // The frame follows the canvas; the design resolution chosen at launch stays.
    void resize(int frameWidth, int frameHeight);

    // The display's texts and the voice settings as one JSON object
    // (number, line, memory, clearIsC, speaking, voice, keySounds); "{}"
    // before the start.
    std::string displayJson() const;

private:
    WebHost();
    ~WebHost();
    void act(const WindowKeyAction& action, const std::string& code);
    // The page's engine, for as long as the host lives: made first, gone
    // last, after the app's control and the renderer.
    engine::EngineContext engine_;
    std::unique_ptr<engine::WebRenderer> renderer_;
    std::unique_ptr<HostControl> control_;
    // Calculator keys held down, by physical key, and the tag each holds.
    std::map<std::string, int> heldKeys_;
    bool started_ = false;
    bool background_ = false;
    bool redraw_ = false;
};

}  // namespace vocalino

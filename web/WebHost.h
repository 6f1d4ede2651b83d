#pragma once

#include <memory>
#include <string>

#include "Classes/WindowKeys.h"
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
    // The browser's back gesture: closes an open panel first, as Esc does.
    void back();
    // The page's copy event: false when the app takes no copy now (a panel
    // is shown); else *text is what goes on the clipboard, empty when there
    // is no number to copy (the app has shown its refusal).
    bool copy(std::string* text);
    // The page's paste event: false when the app takes no paste now; else
    // the text was typed as a number or refused.
    bool paste(const std::string& text);
    void setBackground(bool background);
    // The frame follows the canvas; the design resolution chosen at launch stays.
    void resize(int frameWidth, int frameHeight);

    // The display's texts and the voice settings as one JSON object
    // (number, line, memory, clearIsC, speaking, voice, keySounds, and the
    // panel shown: "none", "settings" or "about"); "{}"
    // before the start.
    std::string displayJson() const;

private:
    WebHost();
    ~WebHost();
    // The page's engine, for as long as the host lives: made first, gone
    // last, after the app's control and the renderer.
    engine::EngineContext engine_;
    std::unique_ptr<engine::WebRenderer> renderer_;
    std::unique_ptr<HostControl> control_;
    // Calculator keys held down, by physical key.
    HeldKeys<std::string> heldKeys_;
    bool started_ = false;
    bool background_ = false;
    bool redraw_ = false;
};

}  // namespace vocalino

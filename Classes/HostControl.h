#pragma once

#include "engine/base/Vec2.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The one way a host (the window, the terminal, the scripted commands, the
// browser page, tests and benchmarks) works the running app: keys by their
// CalculaterTag, the two panels, the voice and key-sound settings, the
// display's texts and the back key. Everything is done the way a finger or
// the device would do it (a touch on the control's picture, a released back
// key), so the screens' own rules, sounds and notifications hold; hosts never
// see a screen class or the scene graph. Use on the UI thread, after the
// app's launch has made the main screen the running scene.
class HostControl {
public:
    enum class Panel { None, Settings, About };

    // What the main screen shows, as texts a clipboard or a screen reader
    // can use.
    struct Display {
        std::string number;     // the main number, as shown ("1,234.5", "0")
        std::string line;       // the expression line: an operator, the last
                                // operation, "ERROR" or "OVERFLOW"; " " when empty
        std::string memory;     // "M" while the memory holds a number, else " "
        bool clearIsC = false;  // the clear key reads C (else AC)
        bool speaking = false;  // a phrase is being read; keys are ignored
        int voice = 0;          // KpCCSoundNumberLanguage: 0 off, 1 Chinese, 2 English
        bool keySounds = true;
    };

    HostControl();
    // Stops observing; keys still held stay as they are.
    ~HostControl();
    HostControl(const HostControl&) = delete;
    HostControl& operator=(const HostControl&) = delete;

    // A touch begins on the key's picture and stays down until releaseKey:
    // the key shrinks while held, and a panel drawn over it takes the touch
    // instead. False when the main screen has no such key or it is held.
    bool pressKey(int tag);
    // The touch of a held key ends; false when the key is not held.
    bool releaseKey(int tag);
    // pressKey then releaseKey, with no frame in between.
    bool tapKey(int tag);
    // A touch that begins and ends at a point of the window, in design
    // points (origin bottom left).
    void tapAt(const engine::Vec2& point);

    // The panel shown over the main screen. A panel that was asked to close
    // counts as shown until the next frame removes it.
    Panel shownPanel() const;
    // Touches the logo (about) or the settings icon. False when a panel is
    // already shown (the touch would go to it) or the control is missing.
    bool openPanel(Panel panel);
    // Touches the settings panel's close button, or the about panel (any
    // touch closes it). False when no panel is shown.
    bool closePanel();

    // The next voice language (off, Chinese, English, off, ...) and the key
    // sounds switched over. With the settings panel shown its button is
    // touched, so the panel shows the change and clicks; otherwise the
    // change is made as the panel makes it. Both answer the new value.
    int stepVoice();
    bool switchKeySounds();

    Display display() const;

    // The device's back key, released: the exit flow of the Java side.
    void back();

    // Input the host could not take (a pasted text that is no number): the
    // app answers it as a refused key, with the error sound and the
    // display's flash.
    void refuse();

    // Called after anything a Display holds may have changed (the display,
    // the voice starting or ending, a setting); nullptr stops it.
    void setChangeObserver(std::function<void()> observer);

private:
    std::vector<std::pair<int, int>>::iterator heldKey(int tag);

    // The held keys' tags and the touches that hold them; a handful at most,
    // and a tap holds one for a moment: no allocation per tap.
    std::vector<std::pair<int, int>> heldKeys_;
    std::function<void()> observer_;
};

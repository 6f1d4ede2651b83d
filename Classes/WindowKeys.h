#pragma once

#include "Classes/HostControl.h"

#include <map>
#include <string>

namespace vocalino {

// What a key of a keyboard host (the window, the browser page) does,
// decided from the key alone and what is shown: a calculator key, a panel
// control, the back key, a clipboard key, or nothing. Every action is
// carried out through the app's HostControl, which touches the control on
// the screen, so the screens' own rules, sounds and notifications hold.
struct WindowKeyAction {
    enum class Kind {
        None,
        Key,            // a calculator key: `tag` is its CalculaterTag
        OpenSettings,   // touch the settings icon
        CloseSettings,  // touch the settings panel's close button
        StepLanguage,   // touch the settings panel's voice button
        SwitchSound,    // touch the settings panel's key-sound switch
        OpenAbout,      // touch the logo
        CloseAbout,     // touch the about panel
        Back,           // Esc: closes a panel, else the back key
        Copy,           // copy the number shown (ClipboardText::copy)
        Paste,          // type the clipboard's number (ClipboardText::paste)
    };
    Kind kind = Kind::None;
    int tag = 0;
};

class WindowKeys {
public:
    // `name` is the key as SDL names it ("F2", "Return", "L"), with "Ctrl+"
    // in front while a control key is held, else "Shift+" while a shift key
    // is (a shifted key that means nothing of its own is the key itself);
    // `character` the one character it typed, UTF-8 ("" if none). Keys that
    // type text are matched by that text, so "+" is found on whatever key the
    // layout puts it.
    static WindowKeyAction decide(HostControl::Panel shown, const std::string& name,
                                  const std::string& character);

    // Carries out an action through the control. A calculator key is
    // pressed and stays down, as a finger on it, until the host releases its
    // tag, which is returned (0 for every other action). Copy and Paste need
    // the host's clipboard: the host does them through ClipboardText.
    static int carryOut(HostControl& control, const WindowKeyAction& action);

    // The back key of a keyboard or a browser: it closes an open panel
    // first; only on the bare main screen is it the device's back key, which
    // starts the exit flow.
    static void back(HostControl& control);
};

// The calculator keys a keyboard holds down, by the host's name for the
// physical key that holds each (a scancode, a browser's key code).
template <typename Code>
class HeldKeys {
public:
    // Carries out a key's action; a key already held is not pressed again.
    void press(HostControl& control, const Code& code, const WindowKeyAction& action) {
        if (action.kind == WindowKeyAction::Kind::Key && held_.count(code)) return;
        if (const int tag = WindowKeys::carryOut(control, action)) held_[code] = tag;
    }
    // Lets go of what the key holds; false when it holds nothing.
    bool release(HostControl& control, const Code& code) {
        auto held = held_.find(code);
        if (held == held_.end()) return false;
        const int tag = held->second;
        held_.erase(held);
        control.releaseKey(tag);
        return true;
    }

private:
    std::map<Code, int> held_;
};

}  // namespace vocalino

#pragma once

#include "Classes/HostControl.h"

#include <string>

namespace vocalino {

// What a key of the window's keyboard does, decided from the key alone and
// what is shown: a calculator key, a panel control, the back key, or nothing.
// Every action is carried out through the app's HostControl, which touches
// the control on the screen, so the screens' own rules, sounds and
// notifications hold.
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
        Back,           // the back key
    };
    Kind kind = Kind::None;
    int tag = 0;
};

class WindowKeys {
public:
    // `name` is the key as SDL names it ("F2", "Return", "L"), with "Ctrl+"
    // in front while a control key is held; `character` the one character it
    // typed, UTF-8 ("" if none). Keys that type text are matched by that text, so "+" is
    // found on whatever key the layout puts it.
    static WindowKeyAction decide(HostControl::Panel shown, const std::string& name,
                                  const std::string& character);
};

}  // namespace vocalino

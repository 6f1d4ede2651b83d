#pragma once

#include "Classes/HostControl.h"

#include <string>
#include <vector>

namespace vocalino {

// What the clipboard keys of the keyboard hosts (the window, the browser
// page) copy and what a paste types; the host only moves the text to and
// from its clipboard.
class ClipboardText {
public:
    ClipboardText() = delete;

    // The displayed number as plain text, without the group separators
    // ("1,234,567.5" copies as "1234567.5"); empty in the error and overflow
    // states, whose number is no result.
    static std::string copied(const HostControl::Display& display);

    // The calculator keys that type a pasted number: an optional leading
    // minus (the sign key), digits and at most one point, with blanks around
    // it ignored. False, with *tags untouched, for any other text.
    static bool keysFor(const std::string& pasted, std::vector<int>* tags);

    // The copy key: false, doing nothing, while a panel is shown (the key
    // is the panel's then). Else *text is what goes on the clipboard, or
    // empty, with the refused-key cue, when no number is shown.
    static bool copy(HostControl& control, std::string* text);

    // The paste key: false, doing nothing, while a panel is shown. Else a
    // pasted number is typed as keys, replacing a number being typed, and
    // anything else is refused with the error sound and the cue.
    static bool paste(HostControl& control, const std::string& pasted);
};

}  // namespace vocalino

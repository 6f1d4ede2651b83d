#pragma once

#include "Classes/HostControl.h"

#include <string>
#include <vector>

namespace vocalino {

// What the window's clipboard keys copy and what a paste types.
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
};

}  // namespace vocalino

#pragma once

#include <string>

namespace vocalino {

// One calculator key and every way a host names it: the token of the
// scripted commands (keys, screenshot), the characters that type it in the
// terminal and the window, the named keys of each, and the letter that
// follows the terminal's "m" prefix. The one table every host reads.
struct KeyBinding {
    int tag;                   // the CalculaterTag
    const char* tokens;        // "7", "+", "speak", "back|del": "|" between names
    const char* characters;    // typed characters that press it ("" for none)
    const char* terminalKeys;  // named terminal keys, "|" between names ("Enter")
    const char* windowKeys;    // named window keys as SDL names them, "Ctrl+" for the
                               // control key ("Return|Keypad Enter", "Ctrl+L")
    char memoryLetter;         // after "m" in the terminal; 0 for none
};

class KeyTable {
public:
    KeyTable() = delete;

    // Every key, in the calculator's tag order.
    static const KeyBinding* begin();
    static const KeyBinding* end();

    // The key's first token, its name in the commands' output.
    static std::string name(const KeyBinding& key);

    // nullptr when nothing matches.
    static const KeyBinding* byTag(int tag);
    static const KeyBinding* byToken(const std::string& token);
    static const KeyBinding* byCharacter(int character);
    static const KeyBinding* byTerminalKey(const std::string& name);
    static const KeyBinding* byWindowKey(const std::string& name);
    static const KeyBinding* byMemoryLetter(int letter);
};

}  // namespace vocalino

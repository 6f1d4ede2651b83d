#pragma once

#include <string>

// One calculator key and every way a host names it: the token of the
// scripted commands (keys, screenshot, tests, benchmarks), the characters
// that type it, the named keys of the terminal and the window, and the
// letter that follows the terminal's "m" prefix. The one table every host
// reads; HostControl then presses the key by its tag.
struct KeyBinding {
    int tag;                   // the CalculaterTag
    const char* tokens;        // "7", "+", "speak", "back|del": "|" between names
    const char* signs;         // characters that press it in every host, runs of
                               // scripted keys included ("*|x|X|×"); UTF-8
    const char* typed;         // more characters the keyboard hosts take (",")
    const char* letters;       // the terminal's letter keys ("s" speaks)
    const char* terminalKeys;  // named terminal keys, "|" between names ("Enter")
    const char* windowKeys;    // named window keys as SDL names them, "Ctrl+" for the
                               // control key ("Return|Keypad Enter", "Ctrl+L")
    char memoryLetter;         // after "m" in the terminal; 0 for none
};

class KeyTable {
public:
    KeyTable() = delete;

    // Who types a character: a script (a run such as "12+3="), the window,
    // or the terminal, which also has letter keys.
    enum class Typing { Script, Window, Terminal };

    // Every key, in the calculator's tag order.
    static const KeyBinding* begin();
    static const KeyBinding* end();

    // The key's first token, its name in the commands' output.
    static std::string name(const KeyBinding& key);

    // nullptr when nothing matches.
    static const KeyBinding* byTag(int tag);
    static const KeyBinding* byToken(const std::string& token);
    // `character` is one UTF-8 character ("x", "×").
    static const KeyBinding* byCharacter(const std::string& character, Typing typing);
    static const KeyBinding* byTerminalKey(const std::string& name);
    static const KeyBinding* byWindowKey(const std::string& name);
    static const KeyBinding* byMemoryLetter(int letter);

    // The UTF-8 character that starts at text[at] (one byte for a broken one).
    static std::string characterAt(const std::string& text, size_t at);
};

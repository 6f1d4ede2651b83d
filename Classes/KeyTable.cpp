#include "Classes/KeyTable.h"

#include "Classes/CalculaterTag.h"

#include <cstring>
#include <iterator>

namespace {

// Lists are separated by "|", the first token is the key's name in output.
// Tokens of one character may be run together on the command line ("12+3=");
// word tokens stand alone. "del" names the delete key for the screenshot
// command, where "back" is the phone's back key.
const KeyBinding kKeys[] = {
    {CalculaterTagSound, "speak", "", "", "s", "", "Space", 0},
    {CalculaterTagClear, "C", "", "", "c", "Escape", "Delete", 0},
    {CalculaterTagBack, "back|del", "", "", "", "Backspace", "Backspace", 0},
    {CalculaterTagNum0, "0", "0", "", "", "", "", 0},
    {CalculaterTagNum1, "1", "1", "", "", "", "", 0},
    {CalculaterTagNum2, "2", "2", "", "", "", "", 0},
    {CalculaterTagNum3, "3", "3", "", "", "", "", 0},
    {CalculaterTagNum4, "4", "4", "", "", "", "", 0},
    {CalculaterTagNum5, "5", "5", "", "", "", "", 0},
    {CalculaterTagNum6, "6", "6", "", "", "", "", 0},
    {CalculaterTagNum7, "7", "7", "", "", "", "", 0},
    {CalculaterTagNum8, "8", "8", "", "", "", "", 0},
    {CalculaterTagNum9, "9", "9", "", "", "", "", 0},
    // "," is the point where it is the decimal sign; a script writes ".".
    {CalculaterTagPoint, ".", ".", ",", "", "", "", 0},
    {CalculaterTagNegative, "neg", "", "", "n", "", "F9", 0},
    {CalculaterTagPlus, "+", "+", "", "", "", "", 0},
    {CalculaterTagMinus, "-", "-", "", "", "", "", 0},
    // The signs a person writes for times and divide, as well as the keyboard's.
    {CalculaterTagTimes, "*", "*|x|X|\u00D7", "", "", "", "", 0},
    {CalculaterTagDivide, "/", "/|:|\u00F7", "", "", "", "", 0},
    {CalculaterTagEqual, "=", "=", "", "", "Enter", "Return|Keypad Enter", 0},
    {CalculaterTagMC, "MC", "", "", "", "", "Ctrl+L", 'c'},
    {CalculaterTagMR, "MR", "", "", "", "", "Ctrl+R", 'r'},
    {CalculaterTagMPlus, "M+", "", "", "", "", "Ctrl+P", '+'},
    {CalculaterTagMMinus, "M-", "", "", "", "", "Ctrl+Q", '-'},
};

// Whether name is one of the "|"-separated entries of list.
bool listed(const char* list, const std::string& name) {
    const size_t n = name.size();
    if (n == 0) return false;
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, '|');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == n && name.compare(0, n, p, len) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

template <typename Match>
const KeyBinding* find(Match match) {
    for (const KeyBinding& k : kKeys) {
        if (match(k)) return &k;
    }
    return nullptr;
}

}  // namespace

const KeyBinding* KeyTable::begin() { return std::begin(kKeys); }
const KeyBinding* KeyTable::end() { return std::end(kKeys); }

std::string KeyTable::name(const KeyBinding& key) {
    const char* bar = std::strchr(key.tokens, '|');
    return bar ? std::string(key.tokens, bar) : std::string(key.tokens);
}

const KeyBinding* KeyTable::byTag(int tag) {
    return find([tag](const KeyBinding& k) { return k.tag == tag; });
}

const KeyBinding* KeyTable::byToken(const std::string& token) {
    return find([&token](const KeyBinding& k) { return listed(k.tokens, token); });
}

const KeyBinding* KeyTable::byCharacter(const std::string& character, Typing typing) {
    return find([&character, typing](const KeyBinding& k) {
        return listed(k.signs, character) ||
               (typing != Typing::Script && listed(k.typed, character)) ||
               (typing == Typing::Terminal && listed(k.letters, character));
    });
}

const KeyBinding* KeyTable::byTerminalKey(const std::string& name) {
    return find([&name](const KeyBinding& k) { return listed(k.terminalKeys, name); });
}

const KeyBinding* KeyTable::byWindowKey(const std::string& name) {
    return find([&name](const KeyBinding& k) { return listed(k.windowKeys, name); });
}

const KeyBinding* KeyTable::byMemoryLetter(int letter) {
    if (letter <= 0) return nullptr;
    return find([letter](const KeyBinding& k) { return k.memoryLetter == letter; });
}

std::string KeyTable::characterAt(const std::string& text, size_t at) {
    if (at >= text.size()) return std::string();
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut short is taken byte by byte: it matches nothing.
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            length = 1;
            break;
        }
    }
    return text.substr(at, length);
}

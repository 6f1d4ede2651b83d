/*
 * Keeps one constant table of calculator keys and finds a row by tag, token, typed character,
 * named key or memory letter. Each lookup hands a small test to find, which walks the table from
 * the top; the lookups by name share listed, which searches a "|"-separated list in place. The
 * rows are static, so a returned pointer stays valid for the whole run, and nothing needs setting
 * up first.
 */
#include "desktop/KeyTable.h"

#include "Classes/CalculaterTag.h"

#include <cstring>
#include <iterator>

namespace vocalino {
namespace {

// Lists are separated by "|", the first token is the key's name in output.
// Tokens of one character may be run together on the command line ("12+3=");
// word tokens stand alone. "del" names the delete key for the screenshot
// command, where "back" is the phone's back key.
const KeyBinding kKeys[] = {
    {CalculaterTagSound, "speak", "s", "", "Space", 0},
    {CalculaterTagClear, "C", "c", "Escape", "Delete", 0},
    {CalculaterTagBack, "back|del", "", "Backspace", "Backspace", 0},
    {CalculaterTagNum0, "0", "0", "", "", 0},
    {CalculaterTagNum1, "1", "1", "", "", 0},
    {CalculaterTagNum2, "2", "2", "", "", 0},
    {CalculaterTagNum3, "3", "3", "", "", 0},
    {CalculaterTagNum4, "4", "4", "", "", 0},
    {CalculaterTagNum5, "5", "5", "", "", 0},
    {CalculaterTagNum6, "6", "6", "", "", 0},
    {CalculaterTagNum7, "7", "7", "", "", 0},
    {CalculaterTagNum8, "8", "8", "", "", 0},
    {CalculaterTagNum9, "9", "9", "", "", 0},
    {CalculaterTagPoint, ".", ".,", "", "", 0},
    {CalculaterTagNegative, "neg", "n", "", "F9", 0},
    {CalculaterTagPlus, "+", "+", "", "", 0},
    {CalculaterTagMinus, "-", "-", "", "", 0},
    {CalculaterTagTimes, "*", "*x", "", "", 0},
    {CalculaterTagDivide, "/", "/", "", "", 0},
    {CalculaterTagEqual, "=", "=", "Enter", "Return|Keypad Enter", 0},
    {CalculaterTagMC, "MC", "", "", "Ctrl+L", 'c'},
    {CalculaterTagMR, "MR", "", "", "Ctrl+R", 'r'},
    {CalculaterTagMPlus, "M+", "", "", "Ctrl+P", '+'},
    {CalculaterTagMMinus, "M-", "", "", "Ctrl+Q", '-'},
};

// Whether name is one of the "|"-separated entries of list.
bool listed(const char* list, const std::string& name) {
    const size_t n = name.size();
    // An empty name matches no row, not even one whose list is empty.
    if (n == 0) return false;
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, '|');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // Lengths are compared first, so a mere prefix such as "Key" does not match. "Keypad
        // Enter" in "Return|Keypad Enter": the first entry has 6 characters against 12, p moves
        // past the bar, and the second entry matches.
        if (len == n && name.compare(0, n, p, len) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

template <typename Match>
const KeyBinding* find(Match match) {
    // The first matching row wins, so a name entered in two rows would only ever reach the upper
    // one.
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
    // Copies up to the first bar: "back|del" gives "back".
    return bar ? std::string(key.tokens, bar) : std::string(key.tokens);
}

const KeyBinding* KeyTable::byTag(int tag) {
    return find([tag](const KeyBinding& k) { return k.tag == tag; });
}

const KeyBinding* KeyTable::byToken(const std::string& token) {
    return find([&token](const KeyBinding& k) { return listed(k.tokens, token); });
}

const KeyBinding* KeyTable::byCharacter(int character) {
    // strchr finds the terminator when asked for 0, so 0 would match the first row. It also
    // narrows its argument to char, so without the upper limit 305 would be taken for 49, the
    // digit 1.
    if (character <= 0 || character > 127) return nullptr;
    return find([character](const KeyBinding& k) {
        return std::strchr(k.characters, character) != nullptr;
    });
}

const KeyBinding* KeyTable::byTerminalKey(const std::string& name) {
    return find([&name](const KeyBinding& k) { return listed(k.terminalKeys, name); });
}

const KeyBinding* KeyTable::byWindowKey(const std::string& name) {
    return find([&name](const KeyBinding& k) { return listed(k.windowKeys, name); });
}

const KeyBinding* KeyTable::byMemoryLetter(int letter) {
    // Rows without a memory letter hold 0, so a letter of 0 would otherwise find the first of
    // them.
    if (letter <= 0) return nullptr;
    return find([letter](const KeyBinding& k) { return k.memoryLetter == letter; });
}

}  // namespace vocalino

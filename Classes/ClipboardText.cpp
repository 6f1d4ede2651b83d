/*
 * Turns the displayed number into plain text for copying, and pasted text into key taps, so a
 * paste goes through the same control as typed keys. The text is checked in full before the first
 * tap, so a refused paste leaves the current entry alone.
 */
#include "Classes/ClipboardText.h"

#include "Classes/CalculaterTag.h"
#include "Classes/KeyTable.h"

namespace vocalino {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives 0 for a token without a binding, which is no CalculaterTag value.
int tagOf(const char* token) {
    const KeyBinding* key = KeyTable::byToken(token);
    return key ? key->tag : 0;
}

}  // namespace

std::string ClipboardText::copied(const HostControl::Display& display) {
    if (display.line == "ERROR" || display.line == "OVERFLOW") return std::string();
    std::string text;
    // Drops the grouping commas, which keysFor would reject: "1,234.5" is copied as "1234.5".
    for (char c : display.number) {
        if (c != ',') text += c;
    }
    return text;
}

bool ClipboardText::keysFor(const std::string& pasted, std::vector<int>* tags) {
    std::string::size_type begin = 0, end = pasted.size();
    while (begin < end && isBlank(pasted[begin])) ++begin;
    while (end > begin && isBlank(pasted[end - 1])) --end;
    std::vector<int> keys;
    bool point = false;
    bool digit = false;
    for (std::string::size_type i = begin; i < end; ++i) {
        const char c = pasted[i];
        if (c == '-' && i == begin) {
            keys.push_back(tagOf("neg"));
        } else if (c == '.' && !point) {
            point = true;
            keys.push_back(tagOf("."));
        } else if (c >= '0' && c <= '9') {
            digit = true;
            keys.push_back(tagOf(std::string(1, c).c_str()));
        } else {
            return false;
        }
    }
    // Empty text, a lone "-" or a lone "." ends here.
    if (!digit) return false;
    *tags = std::move(keys);
    return true;
}

bool ClipboardText::copy(HostControl& control, std::string* text) {
    if (control.shownPanel() != HostControl::Panel::None) return false;
    *text = copied(control.display());
    // "ERROR" is no number: nothing to copy, and the display says so.
    if (text->empty()) control.refuse();
    return true;
}

// False means a panel is open and nothing was done; a refused text still returns true.
bool ClipboardText::paste(HostControl& control, const std::string& pasted) {
    if (control.shownPanel() != HostControl::Panel::None) return false;
    std::vector<int> keys;
    if (!keysFor(pasted, &keys)) {
        control.refuse();
        return true;
    }
    // A paste is a number of its own: it replaces a number being typed (C
    // clears just that entry) instead of running on from its digits.
    if (control.display().clearIsC) control.tapKey(CalculaterTagClear);
    for (int tag : keys) control.tapKey(tag);
    return true;
}

}  // namespace vocalino

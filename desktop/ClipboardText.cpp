/*
 * Translates between the display and the clipboard. Copying strips the commas from the shown
 * number; pasting collects key tags in a local list and hands them over once the whole text has
 * passed, so a refused paste leaves the caller's list alone.
 */
#include "desktop/ClipboardText.h"

#include "Classes/KeyTable.h"

namespace vocalino {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives 0 for a token the key table does not hold.
int tagOf(const char* token) {
    const KeyBinding* key = KeyTable::byToken(token);
    return key ? key->tag : 0;
}

}  // namespace

std::string ClipboardText::copied(const HostControl::Display& display) {
    if (display.line == "ERROR" || display.line == "OVERFLOW") return std::string();
    std::string text;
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
        // Compared with begin, not 0, so " -5" is taken while "5-" is refused.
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
    // Catches "", "-" and ".", which pass the loop; "5." and ".5" are accepted.
    if (!digit) return false;
    *tags = std::move(keys);
    return true;
}

}  // namespace vocalino

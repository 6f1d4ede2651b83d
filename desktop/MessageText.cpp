/*
 * Prepares foreign text for messages: printable turns control characters into visible escapes,
 * excerpt shortens long input, and shown does both. Backslashes already in the text are not
 * doubled, so the result is for reading and cannot be turned back for certain.
 */
#include "desktop/MessageText.h"

#include <cstddef>
#include <cstdio>

namespace vocalino {

std::string MessageText::printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls arrive in UTF-8 as 0xC2 0x80-0x9F; some terminals obey them.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        char buf[8];
        if (c1) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[++i]));
        } else if (c == 0x1B) {
            std::snprintf(buf, sizeof buf, "\\e");
        } else if (c == '\n') {
            std::snprintf(buf, sizeof buf, "\\n");
        } else if (c == '\t') {
            std::snprintf(buf, sizeof buf, "\\t");
        } else if (c == '\r') {
            std::snprintf(buf, sizeof buf, "\\r");
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
        }
        out += buf;
    }
    return out;
}

std::string MessageText::excerpt(const std::string& text) {
    constexpr std::size_t kWhole = 80, kStart = 40;
    // 80 bytes stay whole; 81 become about the first 40 and "... (81 bytes)". If a two-byte
    // character fills bytes 39 and 40, the cut moves back to 39.
    if (text.size() <= kWhole) return text;
    // Cut before a character, never inside one's UTF-8 bytes.
    std::size_t cut = kStart;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Shortened first, so the length given is that of the input and no escape is cut in half.
std::string MessageText::shown(const std::string& text) { return printable(excerpt(text)); }

}  // namespace vocalino

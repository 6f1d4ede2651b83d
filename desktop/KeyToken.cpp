#include "desktop/KeyToken.h"

#include "desktop/KeyTable.h"
#include "desktop/MessageText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vocalino {
namespace {

// A key that may be run together with others in one token ("12+3="): one
// character, not a letter, so "C" stays a word of its own.
int runKey(char c) {
    const KeyBinding* key = KeyTable::byToken(std::string(1, c));
    return key && !std::isalpha(static_cast<unsigned char>(c)) ? key->tag : 0;
}

}  // namespace

const char* KeyToken::validKeysHelp() {
    return "valid keys: 0 1 2 3 4 5 6 7 8 9 . + - * / = (one key per character, e.g. 12+3=), "
           "speak, C, back (or del), neg, MC, MR, M+, M-, wait:SECONDS";
}

bool KeyToken::parse(const std::vector<std::string>& tokens, std::vector<KeyStep>* steps,
                     std::string* error) {
    std::vector<KeyStep> out;
    for (const auto& token : tokens) {
        if (const KeyBinding* word = KeyTable::byToken(token)) {
            out.push_back({KeyTable::name(*word), word->tag, 0.0});
            continue;
        }
        if (token.compare(0, 5, "wait:") == 0) {
            double seconds = 0.0;
            if (!parsePlainDecimal(token.substr(5), false, &seconds)) {
                *error = "bad wait \"" + MessageText::excerpt(token) +
                         "\" (give seconds, e.g. wait:2.5); " + validKeysHelp();
                return false;
            }
            out.push_back({token, 0, seconds});
            continue;
        }
        if (token.empty()) {
            *error = std::string("empty key token; ") + validKeysHelp();
            return false;
        }
        for (char c : token) {
            int tag = runKey(c);
            if (tag == 0) {
                *error = "unknown key \"" + MessageText::excerpt(token) + "\"; " + validKeysHelp();
                return false;
            }
            out.push_back({std::string(1, c), tag, 0.0});
        }
    }
    steps->swap(out);
    return true;
}

bool KeyToken::parsePlainDecimal(const std::string& text, bool signAllowed, double* out) {
    if (text.empty() || text.size() > 12) return false;
    size_t i = signAllowed && text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    *out = value;
    return true;
}

}  // namespace vocalino

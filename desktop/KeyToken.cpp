#include "desktop/KeyToken.h"

#include "Classes/Calculater.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace vocalino {
namespace {

const std::map<std::string, int>& wordKeys() {
    static const std::map<std::string, int> keys = {
        {"speak", CalculaterTagSound},  {"C", CalculaterTagClear},   {"back", CalculaterTagBack},
        {"neg", CalculaterTagNegative}, {"MC", CalculaterTagMC},     {"MR", CalculaterTagMR},
        {"M+", CalculaterTagMPlus},     {"M-", CalculaterTagMMinus},
    };
    return keys;
}

int charKey(char c) {
    if (c >= '0' && c <= '9') return CalculaterTagNum0 + (c - '0');
    switch (c) {
        case '.':
            return CalculaterTagPoint;
        case '+':
            return CalculaterTagPlus;
        case '-':
            return CalculaterTagMinus;
        case '*':
            return CalculaterTagTimes;
        case '/':
            return CalculaterTagDivide;
        case '=':
            return CalculaterTagEqual;
        default:
            return 0;
    }
}

// Seconds as a plain non-negative decimal ("2", "0.5", "1.25").
bool parseSeconds(const std::string& text, double* out) {
    if (text.empty() || text.size() > 12) return false;
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    *out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(*out);
}

}  // namespace

const char* KeyToken::validKeysHelp() {
    return "valid keys: 0 1 2 3 4 5 6 7 8 9 . + - * / = (one key per character, e.g. 12+3=), "
           "speak, C, back, neg, MC, MR, M+, M-, wait:SECONDS";
}

bool KeyToken::parse(const std::vector<std::string>& tokens, std::vector<KeyStep>* steps,
                     std::string* error) {
    std::vector<KeyStep> out;
    for (const auto& token : tokens) {
        auto word = wordKeys().find(token);
        if (word != wordKeys().end()) {
            out.push_back({token, word->second, 0.0});
            continue;
        }
        if (token.compare(0, 5, "wait:") == 0) {
            double seconds = 0.0;
            if (!parseSeconds(token.substr(5), &seconds)) {
                *error =
                    "bad wait \"" + token + "\" (give seconds, e.g. wait:2.5); " + validKeysHelp();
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
            int tag = charKey(c);
            if (tag == 0) {
                *error = "unknown key \"" + token + "\"; " + validKeysHelp();
                return false;
            }
            out.push_back({std::string(1, c), tag, 0.0});
        }
    }
    // The sign key is named "neg" in the output whichever way it was typed.
    for (auto& s : out) {
        if (s.tag == CalculaterTagNegative) s.name = "neg";
    }
    steps->swap(out);
    return true;
}

}  // namespace vocalino

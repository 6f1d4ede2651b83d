/*
 * Reads scripted key tokens and turns them into key presses and waits. forEachStep splits a token
 * at its spaces and tries each word as a key name, then as a wait, then as a run of
 * single-character keys, handing every step to the visitor at once. parse uses the same walk to
 * collect the steps of several tokens into a list. Tag 0 means "no key" while reading a run and
 * marks a wait in a finished step, so no key may use it.
 */
#include "desktop/KeyToken.h"

#include "Classes/KeyTable.h"
#include "desktop/MessageText.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vocalino {
namespace {

// A key that may be run together with others in one token ("12+3="): one
// of the signs, so "C" stays a word of its own.
int runKey(const std::string& character) {
    const KeyBinding* key = KeyTable::byCharacter(character, KeyTable::Typing::Script);
    return key ? key->tag : 0;
}

// The run key of the character at word[at] (0 for none) and its length in
// bytes. Runs of a million keys: one-byte characters are answered from a
// table the key table fills once, the others are looked up each time.
int runKeyAt(const std::string& word, size_t at, size_t* length) {
    // Filled on the first call only. Entry 0 is left at 0, so a NUL byte in a word is an unknown
    // key.
    static const auto byByte = [] {
        std::array<int, 128> tags{};
        for (int c = 1; c < 128; ++c) tags[c] = runKey(std::string(1, static_cast<char>(c)));
        return tags;
    }();
    const auto lead = static_cast<unsigned char>(word[at]);
    if (lead < 128) {
        *length = 1;
        return byByte[lead];
    }
    const std::string c = KeyTable::characterAt(word, at);
    *length = c.size();
    return runKey(c);
}

const char* const kSpaces = " \t\n\r";

}  // namespace

const char* KeyToken::validKeysHelp() {
    return "valid keys: 0 1 2 3 4 5 6 7 8 9 . + - * / = (one key per character, e.g. 12+3=; "
           "x X \u00D7 are times too, : \u00F7 divide), "
           "speak, C, back (or del), neg, MC, MR, M+, M-, wait:SECONDS";
}

bool KeyToken::forEachStep(const std::string& token, const StepVisitor& visit, std::string* error) {
    // Words between the spaces, each read as a token of its own.
    size_t begin = token.find_first_not_of(kSpaces);
    // An empty token and one of spaces only are both errors, not runs of no keys.
    if (begin == std::string::npos) {
        *error = std::string("empty key token; ") + validKeysHelp();
        return false;
    }
    while (begin != std::string::npos) {
        size_t end = token.find_first_of(kSpaces, begin);
        if (end == std::string::npos) end = token.size();
        const std::string word = token.substr(begin, end - begin);
        // Moved on before the word is handled, so each continue below goes on with the next word.
        begin = token.find_first_not_of(kSpaces, end);
        if (const KeyBinding* key = KeyTable::byToken(word)) {
            // A visitor that stops the walk is not an error: the result is true and error stays
            // unwritten.
            if (!visit({KeyTable::name(*key), key->tag, 0.0})) return true;
            continue;
        }
        if (word.compare(0, 5, "wait:") == 0) {
            double seconds = 0.0;
            // No sign is allowed, so "wait:-1" is refused; "wait:2.5" gives a step of 2.5 seconds
            // named by the whole word, and "wait:" fails because nothing is left to read.
            if (!parsePlainDecimal(word.substr(5), false, &seconds)) {
                *error = "bad wait \"" + MessageText::excerpt(word) +
                         "\" (give seconds, e.g. wait:2.5); " + validKeysHelp();
                return false;
            }
            if (!visit({word, 0, seconds})) return true;
            continue;
        }
        size_t length = 0;
        // The whole word is checked before its first key is visited. With "1 2?" the step for 1
        // has already run when the second word fails, but its 2 has not.
        for (size_t at = 0; at < word.size(); at += length) {
            if (runKeyAt(word, at, &length) == 0) {
                *error = "unknown key \"" + MessageText::excerpt(token) + "\"; " + validKeysHelp();
                return false;
            }
        }
        // One step serves the whole run and its name is overwritten at the next key, so a visitor
        // that keeps steps must copy them. "12+3=" makes five visits.
        KeyStep step;
        for (size_t at = 0; at < word.size(); at += length) {
            step.tag = runKeyAt(word, at, &length);
            step.name.assign(word, at, length);
            if (!visit(step)) return true;
        }
    }
    return true;
}

bool KeyToken::parse(const std::vector<std::string>& tokens, std::vector<KeyStep>* steps,
                     std::string* error) {
    std::vector<KeyStep> out;
    for (const auto& token : tokens) {
        const bool ok = forEachStep(
            token,
            [&out](const KeyStep& step) {
                out.push_back(step);
                return true;
            },
            error);
        if (!ok) return false;
    }
    // Replaces what steps held before; nothing is appended to it.
    steps->swap(out);
    return true;
}

bool KeyToken::parsePlainDecimal(const std::string& text, bool signAllowed, double* out) {
    // The limit counts the sign and the point as well as the digits.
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
    // Refuses "-" and "." alone, while "5." and ".5" pass. The form is checked by hand because
    // strtod by itself would also take "1e5", "inf", hexadecimal and leading spaces.
    if (!digit) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    *out = value;
    return true;
}

}  // namespace vocalino

#include "desktop/ScreenStep.h"

#include "desktop/KeyToken.h"
#include "desktop/MessageText.h"

#include <cmath>
#include <cstdlib>

namespace vocalino {
namespace {

// A design point's coordinate: a plain decimal, optionally negative.
bool parseCoordinate(const std::string& text, float* out) {
    double value = 0.0;
    if (!KeyToken::parsePlainDecimal(text, true, &value)) return false;
    *out = static_cast<float>(value);
    return true;
}

bool parseTap(const std::string& token, ScreenStep* step) {
    const std::string rest = token.substr(4);
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) return false;
    step->kind = ScreenStep::Kind::Tap;
    step->name = token;
    return parseCoordinate(rest.substr(0, comma), &step->x) &&
           parseCoordinate(rest.substr(comma + 1), &step->y);
}

}  // namespace

const char* ScreenStepParser::validTokensHelp() {
    return "valid tokens: keys 0 1 2 3 4 5 6 7 8 9 . + - * / = (one key per character, e.g. "
           "12+3=), speak, C, del, neg, MC, MR, M+, M-; wait:SECONDS, tap:X,Y (design points), "
           "back (the back key)";
}

bool ScreenStepParser::parse(const std::vector<std::string>& tokens, std::vector<ScreenStep>* steps,
                             std::string* error) {
    std::vector<ScreenStep> out;
    for (const std::string& token : tokens) {
        if (token == "back") {
            ScreenStep step;
            step.kind = ScreenStep::Kind::Back;
            step.name = token;
            out.push_back(step);
            continue;
        }
        if (token.compare(0, 4, "tap:") == 0) {
            ScreenStep step;
            if (!parseTap(token, &step)) {
                *error = "bad tap \"" + MessageText::excerpt(token) +
                         "\" (give design points, e.g. tap:26,452); " + validTokensHelp();
                return false;
            }
            out.push_back(step);
            continue;
        }
        // Everything else reads as in `vocalino keys`.
        std::vector<KeyStep> keys;
        std::string keyError;
        if (!KeyToken::parse({token}, &keys, &keyError)) {
            *error = (token.compare(0, 5, "wait:") == 0 ? "bad wait \"" : "unknown token \"") +
                     MessageText::excerpt(token) + "\"; " + validTokensHelp();
            return false;
        }
        for (const KeyStep& k : keys) {
            ScreenStep step;
            step.name = k.name;
            if (k.isWait()) {
                step.kind = ScreenStep::Kind::Wait;
                step.seconds = k.waitSeconds;
            } else {
                step.kind = ScreenStep::Kind::Key;
                step.tag = k.tag;
            }
            out.push_back(step);
        }
    }
    steps->swap(out);
    return true;
}

}  // namespace vocalino

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vocalino {

// One step of a scripted key run: a key press, or virtual time passing.
struct KeyStep {
    std::string name;  // canonical key name, or the wait token as given
    int tag = 0;       // the calculator's key identifier; 0 for a wait
    double waitSeconds = 0.0;
    bool isWait() const { return tag == 0; }
};

// Turns command-line tokens into steps. Word keys ("speak", "C", "back",
// "neg", "MC", "MR", "M+", "M-", "wait:S") stand alone; any other token is a
// run of one-character keys from "0123456789.+-*/=". Spaces inside a token
// separate as spaces between tokens do ("12 + 3 =" is "12+3=").
class KeyToken {
public:
    // Called for each step in order; returning false stops the walk.
    using StepVisitor = std::function<bool(const KeyStep& step)>;

    // The steps of one token, one at a time, without keeping them: a run of
    // any length costs the same memory. False with a message when the token
    // is bad; the steps before the bad part have been visited then (check
    // first with a visitor that does nothing when nothing may run).
    static bool forEachStep(const std::string& token, const StepVisitor& visit, std::string* error);
    // False with a message naming the first bad token; steps untouched then.
    static bool parse(const std::vector<std::string>& tokens, std::vector<KeyStep>* steps,
                      std::string* error);
    static const char* validKeysHelp();

    // A plain decimal of at most 12 characters ("2", "0.5", "-3.5" when
    // signed): no exponent, no infinity, no trailing junk.
    static bool parsePlainDecimal(const std::string& text, bool signAllowed, double* out);
};

}  // namespace vocalino

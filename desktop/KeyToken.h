#pragma once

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
// run of one-character keys from "0123456789.+-*/=".
class KeyToken {
public:
    // False with a message naming the first bad token; steps untouched then.
    static bool parse(const std::vector<std::string>& tokens, std::vector<KeyStep>* steps,
                      std::string* error);
    static const char* validKeysHelp();

    // A plain decimal of at most 12 characters ("2", "0.5", "-3.5" when
    // signed): no exponent, no infinity, no trailing junk.
    static bool parsePlainDecimal(const std::string& text, bool signAllowed, double* out);
};

}  // namespace vocalino

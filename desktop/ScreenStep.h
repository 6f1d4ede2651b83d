#pragma once

#include <string>
#include <vector>

namespace vocalino {

// One step of a screenshot run: a key pressed as a touch on its picture,
// virtual time passing, a touch at a design point, or the back key.
struct ScreenStep {
    enum class Kind { Key, Wait, Tap, Back };
    Kind kind = Kind::Key;
    std::string name;  // the key's name, or the token as given
    int tag = 0;       // Key: the CalculaterTag
    double seconds = 0.0;
    float x = 0.0f, y = 0.0f;  // Tap: design points
};

// The screenshot command's tokens: those of `vocalino keys`, except that
// "back" is the back key there (the delete key is "del"), plus "tap:X,Y".
class ScreenStepParser {
public:
    // False with a message naming the first bad token; steps untouched then.
    static bool parse(const std::vector<std::string>& tokens, std::vector<ScreenStep>* steps,
                      std::string* error);
    static const char* validTokensHelp();
};

}  // namespace vocalino

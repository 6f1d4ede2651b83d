#pragma once

#include <string>
#include <vector>

namespace vocalino {

// `vocalino speak`: the clip list of each number, and optionally the phrase
// rendered to a WAV file or played on the device.
class SpeakCommand {
public:
    static int run(const std::vector<std::string>& args);
    static const char* help();

    enum class NumberText { Plain, Exponent, Invalid };
    // What the display can show: an optional "-", digits with optional ","
    // separators, an optional "." and digits; or that followed by an
    // exponent ("e", optional sign, digits).
    static NumberText classify(const std::string& text);
};

}  // namespace vocalino

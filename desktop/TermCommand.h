#pragma once

#include <string>
#include <vector>

namespace vocalino {

// `vocalino term`: the talking calculator in a terminal, for the keyboard
// and for screen readers.
class TermCommand {
public:
    static int run(const std::vector<std::string>& args);
    static const char* help();
};

}  // namespace vocalino

#pragma once

#include <string>
#include <vector>

namespace vocalino {

// `vocalino keys`: feeds key presses to a fresh calculator on virtual time
// and prints the display after each, as JSON lines or as a tape.
class KeysCommand {
public:
    static int run(const std::vector<std::string>& args);
    static const char* help();
};

}  // namespace vocalino

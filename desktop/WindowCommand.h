#pragma once

#include <string>
#include <vector>

namespace vocalino {

// `vocalino` with no command: the talking calculator in an SDL window, with
// sound on the audio device and the Java side in an embedded Java VM.
class WindowCommand {
public:
    static int run(const std::vector<std::string>& args);
    static const char* help();
};

}  // namespace vocalino

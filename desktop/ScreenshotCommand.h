#pragma once

#include <string>
#include <vector>

namespace vocalino {

// `vocalino screenshot`: the whole app headless, as the window runs it,
// driven by scripted touches and keys on virtual time; the last frame goes
// to a PNG file and, with --tree, the scene graph to standard output.
class ScreenshotCommand {
public:
    static int run(const std::vector<std::string>& args);
    static const char* help();
    // Empty when the picture can be written there, else why not.
    static std::string checkOutputPath(const std::string& path);
};

}  // namespace vocalino

#pragma once

#include <string>
#include <vector>

namespace vocalino {

// Options every command takes, plus the leftover arguments in order.
struct CommandOptions {
    std::string settingsFile;      // --settings FILE
    bool settingsGiven = false;
    std::string resources;         // --resources DIR
    std::string systemLanguage;    // --system-language CODE
    int frameWidth = 640;          // --frame WxH
    int frameHeight = 960;
    bool noJava = false;           // --no-java
    bool help = false;             // --help / -h
    std::vector<std::string> rest;

    // Takes the common options out of args; command-specific flags are left
    // in `rest` for the command. "--" ends option parsing; what follows is
    // kept in `rest` after a "--" marker so commands can honour it too.
    bool parse(const std::vector<std::string>& args, std::string* error);

    static bool parseFrame(const std::string& text, int* width, int* height);
};

}  // namespace vocalino

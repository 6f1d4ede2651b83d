#pragma once

#include <string>
#include <vector>

namespace vocalino {

// Options every command takes, plus the leftover arguments in order.
struct CommandOptions {
    std::string settingsFile;  // --settings FILE
    bool settingsGiven = false;
    std::string resources;       // --resources DIR
    std::string systemLanguage;  // --system-language CODE
    int frameWidth = 640;        // --frame WxH
    int frameHeight = 960;
    bool noJava = false;   // --no-java
    bool help = false;     // --help / -h
    bool version = false;  // --version
    bool verbose = false;  // --verbose: diagnostics on stderr
    bool json = false;     // --json (keys, speak)
    bool play = false;     // --play (keys, speak)
    std::vector<std::string> rest;

    // Takes the common options out of args; command-specific flags are left
    // in `rest` for the command. "--" ends option parsing; what follows is
    // kept in `rest` after a "--" marker so commands can honour it too.
    // `valueOptions` are the command's own options that take a value: they
    // stay in `rest` with their value, which is never read as an option.
    bool parse(const std::vector<std::string>& args, std::string* error,
               const std::vector<std::string>& valueOptions = {});

    static bool parseFrame(const std::string& text, int* width, int* height);

    // The start every command shares: parses args and answers --help and
    // --version. Returns -1 to go on, else the exit status to end with (0
    // after help, 2 after a bad option, reported as "vocalino COMMAND: ...").
    int parseForCommand(const char* command, const char* help, const std::vector<std::string>& args,
                        const std::vector<std::string>& valueOptions = {});

    // Takes the value of option rest[*i] (advancing *i); false with a
    // message on stderr when it is missing, looks like an option itself, or
    // is empty and `isPath`.
    bool takeValue(const char* command, size_t* i, std::string* value, bool isPath = false) const;

    // Why `value` cannot be the value of `option`, or "" when it can. An
    // option's value never starts with "--": "--wav --play" forgot the file.
    static std::string valueProblem(const std::string& option, const std::string* value,
                                    bool isPath);

    // The lines every command's --help ends with.
    static const char* commonHelp();
};

}  // namespace vocalino

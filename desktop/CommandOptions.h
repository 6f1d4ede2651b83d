#pragma once

#include <string>
#include <vector>

namespace vocalino {

// The program's commands; `vocalino` with none is the window.
enum class Command { Window, Keys, Speak, Term, Screenshot };

// What the command line asked for. Every option of every command is one row
// of one table (CommandOptions.cpp): its name, its value, its help line, the
// commands it does something for, and whether every command takes it. The
// help of a command lists exactly its rows.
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
    bool tree = false;     // --tree (screenshot)
    bool plain = false;    // --plain (term)
    int voice = -1;        // --voice: a KpCCSoundNumberLanguage, -1 when not given
    int sound = -1;        // --sound: 1 on, 0 off, -1 when not given
    std::string wavFile;   // --wav FILE (speak); "-" is standard output
    // The arguments that are no option, in order (tokens, numbers, files).
    std::vector<std::string> rest;

    // Parses the arguments of `command` (the command's name itself left
    // out). Returns -1 to go on, else the exit status to end with: 0 after
    // --help or --version (answered here), 2 after a bad option, reported
    // as one line "vocalino COMMAND: ...". `usage` is the command's own
    // text, printed by --help above its options.
    int parseForCommand(Command command, const char* usage, const std::vector<std::string>& args);

    // The command a command line names, and the arguments left for it:
    // options of the table may come before the command's name as well as
    // after it. False when the first word that is no option is no command.
    static bool findCommand(const std::vector<std::string>& args, Command* command,
                            std::vector<std::string>* rest, std::string* word);
    static const char* commandName(Command command);
    // The option lines of a command's help.
    static std::string optionsHelp(Command command);

    static bool parseFrame(const std::string& text, int* width, int* height);
    // "zh" / "en" / "off" as a KpCCSoundNumberLanguage; false if unknown.
    static bool parseVoice(const std::string& text, int* language);
};

}  // namespace vocalino

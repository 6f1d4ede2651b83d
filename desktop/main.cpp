#include "desktop/CommandOptions.h"
#include "desktop/KeysCommand.h"
#include "desktop/MessageText.h"
#include "desktop/SpeakCommand.h"
#include "desktop/TermCommand.h"
#include "engine/backends/ondemand/DrawingModule.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// The window and the screenshot draw: their code is in the drawing module.
int runDrawingCommand(const char* function, const char* name,
                      const std::vector<std::string>& args) {
    std::string error;
    using Run = int (*)(const std::vector<std::string>*);
    auto run = reinterpret_cast<Run>(engine::DrawingModule::find(function, &error));
    if (!run) {
        std::fprintf(stderr, "vocalino%s: cannot draw: %s\n", name, error.c_str());
        return 2;
    }
    return run(&args);
}

int runCommand(const std::vector<std::string>& args) {
    using vocalino::Command;
    Command command = Command::Window;
    std::vector<std::string> rest;
    std::string word;
    if (!vocalino::CommandOptions::findCommand(args, &command, &rest, &word)) {
        if (word == "help") return runDrawingCommand("vocalino_drawing_window", "", {"--help"});
        std::fprintf(stderr, "vocalino: unknown command \"%s\"; `vocalino --help` lists them\n",
                     vocalino::MessageText::shown(word).c_str());
        return 2;
    }
    switch (command) {
        case Command::Keys:
            return vocalino::KeysCommand::run(rest);
        case Command::Speak:
            return vocalino::SpeakCommand::run(rest);
        case Command::Term:
            return vocalino::TermCommand::run(rest);
        case Command::Screenshot:
            // Drawn in memory only: no display or sound library is needed.
            engine::DrawingModule::setOffscreenOnly(true);
            return runDrawingCommand("vocalino_drawing_screenshot", " screenshot", rest);
        case Command::Window:
            break;
    }
    return runDrawingCommand("vocalino_drawing_window", "", rest);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runCommand(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // Unwound to here, every file being written has been given up (its
        // temporary removed, the old file kept); one line says why.
        std::fputs("vocalino: out of memory\n", stderr);
        return 1;
    }
}

#include "desktop/CommandOptions.h"
#include "desktop/KeysCommand.h"
#include "desktop/MessageText.h"
#include "desktop/ScreenshotCommand.h"
#include "desktop/SpeakCommand.h"
#include "desktop/TermCommand.h"
#include "desktop/WindowCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using vocalino::Command;
    const std::vector<std::string> args(argv + 1, argv + argc);
    Command command = Command::Window;
    std::vector<std::string> rest;
    std::string word;
    if (!vocalino::CommandOptions::findCommand(args, &command, &rest, &word)) {
        if (word == "help") return vocalino::WindowCommand::run({"--help"});
        std::fprintf(stderr, "vocalino: unknown command \"%s\"; `vocalino --help` lists them\n",
                     vocalino::MessageText::printable(word).c_str());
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
            return vocalino::ScreenshotCommand::run(rest);
        case Command::Window:
            break;
    }
    return vocalino::WindowCommand::run(rest);
}

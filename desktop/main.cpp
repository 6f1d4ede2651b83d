#include "desktop/HostSetup.h"
#include "desktop/KeysCommand.h"
#include "desktop/MessageText.h"
#include "desktop/SpeakCommand.h"
#include "desktop/TermCommand.h"
#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/context/EngineContext.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: vocalino [OPTIONS]          the talking calculator in a window\n"
    "       vocalino COMMAND [OPTIONS]\n"
    "\n"
    "Vocalino, the talking pocket calculator.\n"
    "  term        the talking calculator in the terminal\n"
    "  keys        press keys on a fresh calculator and print the display after each\n"
    "  speak       print (or play, or render) the voice clips that read a number\n"
    "  screenshot  run the app without a window and write its screen to a PNG file\n"
    "Common options: --settings FILE, --resources DIR, --system-language CODE,\n"
    "--frame WxH, --no-java. `vocalino COMMAND --help` tells more.\n";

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
    // No command, or only options: the window.
    if (args.empty() || (args.front().size() > 2 && args.front().compare(0, 2, "--") == 0 &&
                         args.front() != "--help" && args.front() != "--version")) {
        return runDrawingCommand("vocalino_drawing_window", "", args);
    }
    const std::string& command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "keys") return vocalino::KeysCommand::run(rest);
    if (command == "speak") return vocalino::SpeakCommand::run(rest);
    if (command == "term") return vocalino::TermCommand::run(rest);
    if (command == "screenshot") {
        return runDrawingCommand("vocalino_drawing_screenshot", " screenshot", rest);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("vocalino %s\n", VOCALINO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "vocalino: unknown command \"%s\"\n%s",
                 vocalino::MessageText::shown(command).c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The run's engine: every facility lives here until main returns, so
    // whatever a command leaves running (a scene, a node's timer) ends
    // with it, in order, before the program's statics go.
    engine::EngineContext engine;
    int status = 1;
    try {
        status = runCommand(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // Unwound to here, every file being written has been given up (its
        // temporary removed, the old file kept); one line says why.
        std::fputs("vocalino: out of memory\n", stderr);
    }
    // The app goes before the engine it talks to.
    vocalino::HostSetup::shutDown();
    return status;
}

#pragma once

#include <functional>
#include <string>

#include "desktop/CommandOptions.h"

namespace vocalino {

// Prepares the engine and the app for a run of the program the way the app's
// start-up and main screen do: resources and search paths, the system
// language, the frame, the settings store and the display configuration.
class HostSetup {
public:
    enum class Settings {
        InMemory,     // nothing persists unless --settings is given
        DefaultFile,  // the user's settings file unless --settings is given
    };

    // False with a message for the user when the setup cannot be done.
    static bool prepare(const CommandOptions& options, Settings settings, std::string* error);

    // Diagnostics go to stderr only with --verbose (or VOCALINO_VERBOSE=1);
    // warnings always do, each distinct one once, with control characters
    // shown as escapes.
    static void quietLog(bool verbose);
    // Where warnings go instead of stderr (a full-screen program shows them
    // where its redraw does not wipe them); nullptr for stderr again.
    static void setWarningObserver(std::function<void(const std::string& line)> observer);

    // "zh" / "en" / "off" as the calculator's voice language; false if unknown.
    static bool parseVoice(const std::string& text, int* language);
    static const char* voiceName(int language);
};

}  // namespace vocalino

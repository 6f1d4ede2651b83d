#pragma once

#include <functional>
#include <string>

#include "desktop/CommandOptions.h"

namespace vocalino {

// The one start path of every command: the host hands the engine its
// backends and what it knows of the device (prepare), then starts the app
// the way the platform glue does (launch): the native start hook creates the
// application delegate, whose launch runs the app's initialisation and the
// main screen. A window host adds only its window renderer and event pump.
class HostSetup {
public:
    enum class Settings {
        InMemory,     // nothing persists unless --settings is given
        DefaultFile,  // the user's settings file unless --settings is given
    };

    // The sound, picture and text backends, the resources, the system
    // language, the frame and the settings store. False with a message for
    // the user when the setup cannot be done; nothing of the app runs yet,
    // so a command may still change settings before the screen is built.
    static bool prepare(const CommandOptions& options, Settings settings, std::string* error);
    // The native start hook, then the delegate's launch: the main screen is
    // the running scene afterwards.
    static void launch();
    // As at the platform's shut-down: the scene leaves and the delegate is
    // destroyed; calling it again is harmless. A HostSession calls both.
    static void shutDown();

    // Diagnostics go to stderr only with --verbose (or VOCALINO_VERBOSE=1);
    // warnings always do, each distinct one once, with control characters
    // shown as escapes.
    static void quietLog(bool verbose);
    // Where warnings go instead of stderr (a full-screen program shows them
    // where its redraw does not wipe them); nullptr for stderr again.
    static void setWarningObserver(std::function<void(const std::string& line)> observer);

    static const char* voiceName(int language);
};

}  // namespace vocalino

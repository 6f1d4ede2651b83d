#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vocalino {

// The Java side of the window: a Java VM embedded in the program with the
// project's jar, started only when a JDK is installed. libjvm is opened at
// run time, so the program starts and runs without one (the bridge calls
// then take their failure paths).
class EmbeddedJavaVm {
public:
    // What the Java side asks of the window; called on the UI thread.
    struct WindowRequests {
        std::function<void(const std::string& text)> showToast;
        std::function<void()> quit;
    };

    // Starts the VM and points the engine's bridge at it. False with the
    // reason in *why when there is no JDK or no jar; the caller goes on
    // without Java. At most one VM per process.
    static bool start(const WindowRequests& requests, std::string* why);
    // Withdraws the VM from the bridge. The VM itself stays until the
    // process ends: a JVM cannot be started again once destroyed.
    static void stop();
    static bool isRunning();

    // Where the jar is looked for, first found wins.
    static std::string findJar();
    // The libjvm files that exist, in the order they are tried: JAVA_HOME's,
    // the one the program was built with, the system's default.
    static std::vector<std::string> libJvmCandidates();
};

}  // namespace vocalino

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
        // When the VM started in the background could not start: why, on the
        // UI thread, once the bridge has its side back; a host may install
        // another Java side then. Without it the reason is logged.
        std::function<void(const std::string& why)> withoutVm;
    };

    // Starts the VM and points the engine's bridge at it. False with the
    // reason in *why when there is no JDK or no jar; the caller goes on
    // without Java. At most one VM per process.
    static bool start(const WindowRequests& requests, std::string* why);
    // Starts the VM on a thread of its own, so that the window can draw and
    // the app launch meanwhile (the VM takes longer than both). Until it is
    // up, every lookup of the bridge waits for it; the first one on the UI
    // thread after that hands the VM over as start() does, or, when the VM
    // could not start, logs why and leaves the bridge with the side it had.
    // Call on the UI thread.
    static void startInBackground(const WindowRequests& requests);
    // Withdraws the VM from the bridge (waiting for a VM still starting).
    // The VM itself stays until the process ends: a JVM cannot be started
    // again once destroyed.
    static void stop();
    static bool isRunning();

    // Where the jar is looked for, first found wins.
    static std::string findJar();
    // The class-data archive the build wrote for the VM in libJvm, beside
    // the program or where it is installed; "" for another VM or none.
    static std::string findArchive(const std::string& libJvm);
    // The libjvm files that exist, in the order they are tried: JAVA_HOME's,
    // the one the program was built with, the system's default.
    static std::vector<std::string> libJvmCandidates();
};

}  // namespace vocalino

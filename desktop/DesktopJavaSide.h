#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class JavaFunctionRegistry;
}

namespace vocalino {

class HostSession;
struct CommandOptions;

// The app's Java side for a host without a Java VM (screenshot, --no-java,
// no usable JDK): the same answers the desktop's Java classes give, as
// native functions under the class, name and signature the app looks up.
// The app's name and version, and the back-key exit flow: the first back
// key shows a toast, a second within two seconds quits.
class DesktopJavaSide {
public:
    struct Requests {
        std::function<void(const std::string& text)> showToast;
        std::function<void()> quit;
        // Seconds on the clock the two-second rule is measured on; the
        // monotonic wall clock when empty.
        std::function<double()> now;
    };

    static constexpr const char* kAppName = "Vocalino";
    static constexpr double kExitConfirmSeconds = 2.0;

    // The functions, registered in a registry of their own.
    static std::shared_ptr<engine::JavaFunctionRegistry> create(const Requests& requests);
    // The window's Java side: the embedded Java VM (started in the
    // background) when a JDK is there and --no-java was not given, else the
    // native one. Said in one line when the user asked for Java (JAVA_HOME or
    // VOCALINO_JAR set) and it could not start; otherwise only with
    // --verbose. Withdrawn at the session's end.
    static void startForWindow(HostSession& session, const CommandOptions& options,
                               const Requests& requests);
    // The native side for a headless host, withdrawn at the session's end.
    static void install(HostSession& session, const Requests& requests);
};

}  // namespace vocalino

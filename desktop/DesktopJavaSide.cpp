/*
 * Answers the app's Java calls with native functions held in a registry. install puts that
 * registry into the JavaBridge at once; startForWindow does so too under --no-java, and otherwise
 * starts the embedded VM with the registry ready as its fallback. Both leave a step with the
 * session that clears the bridge at its end.
 */
#include "desktop/DesktopJavaSide.h"

#include "desktop/CommandOptions.h"
#include "desktop/EmbeddedJavaVm.h"
#include "desktop/HostSession.h"

#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaFunctionRegistry.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace vocalino {
namespace {

using Value = engine::JavaFunctionRegistry::Value;

const char* const kUtility = "kp/KpCCUtility/KpCCUtility";
// JNI signature: no arguments, returns a String.
const char* const kString = "()Ljava/lang/String;";

// Steady, so a change of the system's time cannot stretch or cut the confirmation period.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The back-key flow's one state: when the toast asked for a second press.
struct ExitFlow {
    std::mutex mutex;
    bool armed = false;
    double armedAt = 0.0;
};

// A variable that is set but empty counts as not set.
bool askedForJava() {
    for (const char* name : {"JAVA_HOME", "VOCALINO_JAR"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<engine::JavaFunctionRegistry> DesktopJavaSide::create(const Requests& requests) {
    auto registry = std::make_shared<engine::JavaFunctionRegistry>();
    registry->registerFunction(kUtility, "getAppName", kString,
                               [](const std::vector<Value>&) -> Value { return kAppName; });
    // What the desktop's Java side answers: the version the program was
    // built as, and the package name of its build.
    registry->registerFunction(kUtility, "getAppVersionName", kString,
                               [](const std::vector<Value>&) -> Value { return VOCALINO_VERSION; });
    registry->registerFunction(
        kUtility, "getAppPackageName", kString,
        [](const std::vector<Value>&) -> Value { return VOCALINO_PACKAGE_NAME; });
    registry->registerFunction(kUtility, "vibrate", "(F)V",
                               [](const std::vector<Value>&) -> Value { return Value(); });
    // Shared with the registered function, so the state outlives create; a second registry gets
    // its own.
    auto flow = std::make_shared<ExitFlow>();
    registry->registerFunction(
        kUtility, "exitAndroid", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [requests, flow](const std::vector<Value>& args) -> Value {
            const double now = requests.now ? requests.now() : monotonicSeconds();
            bool quit = false;
            {
                // Released before the callbacks run, so a callback that leads back here does not
                // deadlock.
                std::lock_guard<std::mutex> lock(flow->mutex);
                // A press at 10.0 s arms the flow; one at 12.0 still quits, one at 12.5 shows the
                // toast again and counts from there. Quitting disarms, so a later press starts
                // over.
                quit = flow->armed && now - flow->armedAt <= kExitConfirmSeconds;
                flow->armed = !quit;
                flow->armedAt = now;
            }
            if (quit) {
                if (requests.quit) requests.quit();
            } else if (requests.showToast) {
                // A missing or non-text first argument gives an empty toast.
                const auto* message = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
                requests.showToast(message ? *message : std::string());
            }
            return Value();
        });
    return registry;
}

void DesktopJavaSide::install(HostSession& session, const Requests& requests) {
    engine::JavaBridge::setJavaSide(create(requests));
    session.atEnd([] { engine::JavaBridge::setJavaSide(nullptr); });
}

void DesktopJavaSide::startForWindow(HostSession& session, const CommandOptions& options,
                                     const Requests& requests) {
    if (options.noJava) {
        engine::Log::print("Java side: the desktop's own (--no-java was given)");
        install(session, requests);
        return;
    }
    EmbeddedJavaVm::WindowRequests vm;
    vm.showToast = requests.showToast;
    vm.quit = requests.quit;
    // Built beforehand and captured by value, so it is still there whenever the VM's start reports
    // failure.
    std::shared_ptr<engine::JavaFunctionRegistry> own = create(requests);
    vm.withoutVm = [own](const std::string& why) {
        // Said where the user pointed at a Java side; otherwise it is no news.
        engine::Log::print(
            askedForJava() ? "Warning: the Java side is not used: %s" : "Java side not started: %s",
            why.c_str());
        engine::Log::print("Java side: the desktop's own");
        engine::JavaBridge::setJavaSide(own);
    };
    EmbeddedJavaVm::startInBackground(vm);
    // Stops the VM first, then clears the bridge, which also withdraws the fallback if it was put
    // in place.
    session.atEnd([] {
        EmbeddedJavaVm::stop();
        engine::JavaBridge::setJavaSide(nullptr);
    });
}

}  // namespace vocalino

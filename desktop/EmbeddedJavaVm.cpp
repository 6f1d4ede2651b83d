#include "desktop/EmbeddedJavaVm.h"

#include "Classes/AppSettingsExports.h"
#include "KpCCUtility/KpCCAd.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaSide.h"
#include "engine/java/JniEnvironment.h"
#include "engine/java/JniHandles.h"
#include "engine/platform/FileUtils.h"

#include <dlfcn.h>
#include <jni.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vocalino {
namespace {

bool isFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The same file under either name (a JAVA_HOME may name it through a link).
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

EmbeddedJavaVm::WindowRequests& requests() {
    static EmbeddedJavaVm::WindowRequests r;
    return r;
}

JavaVM* g_vm = nullptr;
bool g_running = false;

// The Java side may call from any of its threads; the window is served on
// the UI thread only.
void onUiThread(std::function<void()> work) {
    if (engine::JavaBridge::isUIThread()) {
        work();
    } else {
        engine::Director::getInstance().getScheduler().performFunctionInUIThread(std::move(work));
    }
}

void JNICALL nativeShowToast(JNIEnv* env, jclass, jstring text) {
    std::string utf8 =
        engine::JniEnvironment::toUtf8(engine::toHandle(env), engine::toStringHandle(text));
    onUiThread([utf8] {
        if (requests().showToast) requests().showToast(utf8);
    });
}

void JNICALL nativeQuit(JNIEnv*, jclass) {
    onUiThread([] {
        if (requests().quit) requests().quit();
    });
}

// Installs the window host on the Java side: its toast and quit come here.
bool connectWindowHost(JNIEnv* env, std::string* why) {
    jclass host = env->FindClass("kp/KpCCUtility/WindowHost");
    if (!host) {
        env->ExceptionClear();
        *why = "the jar has no kp/KpCCUtility/WindowHost";
        return false;
    }
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeShowToast"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&nativeShowToast)},
        {const_cast<char*>("nativeQuit"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&nativeQuit)},
    };
    bool ok = env->RegisterNatives(host, methods, 2) == JNI_OK;
    jmethodID install = ok ? env->GetStaticMethodID(host, "install", "()V") : nullptr;
    if (install) env->CallStaticVoidMethod(host, install);
    if (env->ExceptionCheck() || !install) {
        env->ExceptionClear();
        ok = false;
    }
    env->DeleteLocalRef(host);
    if (!ok) *why = "cannot connect the window to the Java side";
    return ok;
}

// The native functions the Java side declares, bound by name: a VM that a
// program embeds does not search the program's own library for them.
bool bindExports(JNIEnv* env, std::string* why) {
    struct Binding {
        const char* cls;
        JNINativeMethod method;
    };
    const Binding bindings[] = {
        {"kp/KpCCUtility/KpCCUtility",
         {const_cast<char*>("getUmengId"), const_cast<char*>("()Ljava/lang/String;"),
          reinterpret_cast<void*>(&Java_kp_KpCCUtility_KpCCUtility_getUmengId)}},
        {"kp/KpCCUtility/KpCCUtility",
         {const_cast<char*>("getUmengChannel"), const_cast<char*>("()Ljava/lang/String;"),
          reinterpret_cast<void*>(&Java_kp_KpCCUtility_KpCCUtility_getUmengChannel)}},
        {"kp/AdWrapper/AdWrapper",
         {const_cast<char*>("jniHandleAdmobRequestCallback"), const_cast<char*>("(I)V"),
          reinterpret_cast<void*>(&Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback)}},
    };
    for (const Binding& b : bindings) {
        jclass cls = env->FindClass(b.cls);
        const bool ok = cls && env->RegisterNatives(cls, &b.method, 1) == JNI_OK;
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        if (!ok) {
            *why = std::string("cannot bind ") + b.cls + "." + b.method.name;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string EmbeddedJavaVm::findJar() {
    if (const char* env = std::getenv("VOCALINO_JAR"); env && isFile(env)) return env;
    const std::string folder = engine::FileUtils::getProgramFolder();
    for (const char* rel : {"/vocalino.jar", "/../share/vocalino/vocalino.jar"}) {
        if (isFile(folder + rel)) return folder + rel;
    }
    return std::string();
}

std::string EmbeddedJavaVm::findArchive(const std::string& libJvm) {
#ifdef VOCALINO_LIBJVM
    // Written by that JDK's java at build time; another VM would refuse it.
    if (!sameFile(libJvm, VOCALINO_LIBJVM)) return std::string();
    const std::string folder = engine::FileUtils::getProgramFolder();
    for (const char* rel : {"/vocalino.jsa", "/../share/vocalino/vocalino.jsa"}) {
        if (isFile(folder + rel)) return folder + rel;
    }
#else
    (void)libJvm;
#endif
    return std::string();
}

std::vector<std::string> EmbeddedJavaVm::libJvmCandidates() {
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
    }
#ifdef VOCALINO_LIBJVM
    candidates.push_back(VOCALINO_LIBJVM);
#endif
    candidates.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    std::vector<std::string> found;
    for (const std::string& c : candidates) {
        if (isFile(c) && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
    }
    return found;
}

namespace {

// The monotonic clock, as the window's --verbose times read.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Makes the VM and binds the natives both ways, on any thread; the bridge
// is not told (handing the VM over marks the UI thread). True when the VM
// runs with the window host connected; g_vm is set whenever a VM runs.
bool createVm(std::string* why) {
    if (!g_vm) {
        const std::string jar = EmbeddedJavaVm::findJar();
        if (jar.empty()) {
            *why = "no vocalino.jar next to the program (or VOCALINO_JAR)";
            return false;
        }
        // The first libjvm that loads and has the entry point; one that
        // does not (a broken JAVA_HOME) hands over to the next.
        using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
        CreateVm create = nullptr;
        std::string problems;
        std::string libJvm;
        for (const std::string& lib : EmbeddedJavaVm::libJvmCandidates()) {
            void* handle = ::dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* reason = ::dlerror();
                problems += (problems.empty() ? "" : "; ") + std::string("cannot load ") + lib +
                            (reason ? std::string(": ") + reason : std::string());
                continue;
            }
            create = reinterpret_cast<CreateVm>(::dlsym(handle, "JNI_CreateJavaVM"));
            if (create) {
                libJvm = lib;
                break;
            }
            problems += (problems.empty() ? "" : "; ") + lib + " has no JNI_CreateJavaVM";
            ::dlclose(handle);
        }
        if (!create) {
            *why = problems.empty() ? "no Java VM installed (libjvm.so not found; set JAVA_HOME)"
                                    : problems;
            return false;
        }
        // A small VM: the Java side only answers a few calls, so it is
        // interpreted (a compiler's code and threads would cost more than
        // they save). Its classes come from the jar through the boot loader,
        // which reads it natively: the class path's loader would first load
        // and run some sixty JDK classes of jar, zip and security code just
        // to open it. The class path names the same jar, so that nothing is
        // ever looked up in the current folder.
        std::vector<std::string> texts = {"-Djava.class.path=" + jar,
                                          "-Xbootclasspath/a:" + jar,
                                          "-Xrs",
                                          "-Xms4m",
                                          "-Xmx32m",
                                          "-Xss512k",
                                          "-XX:+UseSerialGC",
                                          "-Xint",
                                          "-Xshare:auto",
                                          "-XX:-UsePerfData"};
        // The JDK classes a start needs, mapped ready-made from the build's
        // archive rather than the JDK's own (which holds every class any
        // program may want, and is all touched); one this VM cannot use is
        // passed over quietly, and the classes are then read from the JDK.
        const std::string archive = EmbeddedJavaVm::findArchive(libJvm);
        if (!archive.empty()) texts.push_back("-XX:SharedArchiveFile=" + archive);
        std::vector<JavaVMOption> options(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            options[i].optionString = const_cast<char*>(texts[i].c_str());
            options[i].extraInfo = nullptr;
        }
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        args.ignoreUnrecognized = JNI_TRUE;
        JNIEnv* env = nullptr;
        if (create(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK || !g_vm) {
            g_vm = nullptr;
            *why = "the Java VM did not start";
            return false;
        }
        if (!bindExports(env, why) || !connectWindowHost(env, why)) return false;
    }
    return true;
}

// A VM being started on its thread, and the lookups that wait for it.
class StartingVm : public engine::JavaSide {
public:
    explicit StartingVm(std::shared_ptr<engine::JavaSide> before) : before_(std::move(before)) {}

    void run() {
        std::string why;
        const bool ok = createVm(&why);
        const double upAt = monotonicSeconds();
        std::lock_guard<std::mutex> lock(mutex_);
        upAt_ = upAt;
        done_ = true;
        why_ = ok ? std::string() : why;
        ready_.notify_all();
    }

    // On the UI thread, once: the VM to the bridge (or the reason there is
    // none to the log), and the bridge back to the side it had.
    void handOver() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return done_; });
        if (handedOver_) return;
        handedOver_ = true;
        // Logged here, on the UI thread: the times the window's are read against.
        engine::Log::print("window: Java VM up at %.6f, handed over at %.6f", upAt_,
                           monotonicSeconds());
        // A VM whose natives could not all be bound still answers the bridge.
        if (g_vm) {
            engine::JniEnvironment::setJavaVM(engine::toHandle(g_vm));
            g_running = true;
        }
        engine::JavaBridge::setJavaSide(before_);
        if (!why_.empty()) {
            if (requests().withoutVm) {
                requests().withoutVm(why_);
            } else {
                engine::Log::print("Java side not started: %s", why_.c_str());
            }
        }
        handed_.notify_all();
    }

    std::unique_ptr<engine::JavaSideMethod> findStaticMethod(
        const std::string& classPath, const std::string& name,
        const std::string& signature) override {
        if (engine::JavaBridge::isUIThread()) {
            handOver();
        } else {
            // Another thread waits until the UI thread has handed it over.
            std::unique_lock<std::mutex> lock(mutex_);
            handed_.wait(lock, [this] { return handedOver_; });
        }
        const std::shared_ptr<engine::JavaSide> side = engine::JavaBridge::getJavaSide();
        return side ? side->findStaticMethod(classPath, name, signature) : nullptr;
    }

private:
    std::shared_ptr<engine::JavaSide> before_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable handed_;
    bool done_ = false;
    double upAt_ = 0.0;
    bool handedOver_ = false;
    std::string why_;
};

std::shared_ptr<StartingVm> g_starting;
std::thread g_startThread;

}  // namespace

bool EmbeddedJavaVm::start(const WindowRequests& windowRequests, std::string* why) {
    if (g_running) return true;
    requests() = windowRequests;
    const bool ok = createVm(why);
    // Handing the VM over makes this thread the UI thread; a VM whose
    // natives could not all be bound still answers the bridge.
    if (g_vm) {
        engine::JniEnvironment::setJavaVM(engine::toHandle(g_vm));
        g_running = true;
    }
    return ok;
}

void EmbeddedJavaVm::startInBackground(const WindowRequests& windowRequests) {
    if (g_running || g_starting) return;
    requests() = windowRequests;
    g_starting = std::make_shared<StartingVm>(engine::JavaBridge::getJavaSide());
    engine::JavaBridge::setJavaSide(g_starting);
    std::shared_ptr<StartingVm> starting = g_starting;
    g_startThread = std::thread([starting] { starting->run(); });
}

void EmbeddedJavaVm::stop() {
    if (g_starting) {
        // Handed over if nothing asked for it yet: the bridge gets its side back.
        g_starting->handOver();
        if (g_startThread.joinable()) g_startThread.join();
        g_starting.reset();
    }
    if (!g_running) return;
    engine::JniEnvironment::setJavaVM(nullptr);
    requests() = WindowRequests();
    g_running = false;
}

bool EmbeddedJavaVm::isRunning() { return g_running; }

}  // namespace vocalino

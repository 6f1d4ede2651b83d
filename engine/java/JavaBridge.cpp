#include "engine/java/JavaBridge.h"

#include "engine/java/JavaSide.h"
#include "engine/java/JniEnvironment.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

std::atomic<bool> g_uiThreadKnown{false};
std::atomic<std::thread::id> g_uiThread{};

// Lookups may come from any thread (a Java thread's callback), so the
// installed side is read and replaced under a lock and each lookup keeps
// its own reference to the side it asked.
std::mutex g_sideMutex;
std::shared_ptr<JavaSide> g_side;

}  // namespace

bool JavaBridge::hasJavaVM() { return JniEnvironment::getJavaVM() != nullptr; }

JavaStaticMethod JavaBridge::getStaticMethod(const char* classPath, const char* name,
                                             const char* signature) {
    if (!classPath || !name || !signature) return JavaStaticMethod();
    std::shared_ptr<JavaSide> side = getJavaSide();
    std::unique_ptr<JavaSideMethod> method = side->findStaticMethod(classPath, name, signature);
    if (!method) return JavaStaticMethod();
    return JavaStaticMethod(std::move(method), classPath, name, signature);
}

void JavaBridge::setJavaSide(std::shared_ptr<JavaSide> side) {
    std::lock_guard<std::mutex> lock(g_sideMutex);
    g_side = std::move(side);
}

std::shared_ptr<JavaSide> JavaBridge::getJavaSide() {
    {
        std::lock_guard<std::mutex> lock(g_sideMutex);
        if (g_side) return g_side;
    }
    return JniEnvironment::javaSide();
}

void JavaBridge::setUIThread() {
    g_uiThread.store(std::this_thread::get_id());
    g_uiThreadKnown.store(true);
}

bool JavaBridge::isUIThread() {
    return !g_uiThreadKnown.load() || g_uiThread.load() == std::this_thread::get_id();
}

}  // namespace engine

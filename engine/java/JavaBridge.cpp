#include "engine/java/JavaBridge.h"

#include "engine/java/JniEnvironment.h"

#include <jni.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {

std::atomic<bool> g_uiThreadKnown{false};
std::atomic<std::thread::id> g_uiThread{};

}  // namespace

bool JavaBridge::hasJavaVM() { return JniEnvironment::getJavaVM() != nullptr; }

JavaStaticMethod JavaBridge::getStaticMethod(const char* classPath, const char* name,
                                             const char* signature) {
    if (!classPath || !name || !signature) return JavaStaticMethod();
    JNIEnv* env = JniEnvironment::getEnv();
    if (!env) return JavaStaticMethod();

    // A failed lookup leaves NoClassDefFoundError or NoSuchMethodError
    // pending; the caller reports the failure in its own words.
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        env->ExceptionClear();
        return JavaStaticMethod();
    }
    JavaLocalRef classRef(env, cls, std::string("class ") + classPath);
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        return JavaStaticMethod();
    }
    return JavaStaticMethod(env, std::move(classRef), method, classPath, name, signature);
}

void JavaBridge::setUIThread() {
    g_uiThread.store(std::this_thread::get_id());
    g_uiThreadKnown.store(true);
}

bool JavaBridge::isUIThread() {
    return !g_uiThreadKnown.load() || g_uiThread.load() == std::this_thread::get_id();
}

}  // namespace engine

#include "engine/java/JniEnvironment.h"

#include "engine/base/Log.h"
#include "engine/base/Utf16.h"
#include "engine/java/JavaBridge.h"

#include <jni.h>

#include <atomic>
#include <vector>

namespace engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread the bridge attached when the thread ends, so the VM
// does not keep a dead thread's Java peer.
class AttachedThread {
public:
    explicit AttachedThread(JavaVM* vm) : vm_(vm) {}
    ~AttachedThread() {
        if (vm_ && g_vm.load() == vm_) vm_->DetachCurrentThread();
    }
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;

private:
    JavaVM* vm_;
};

}  // namespace

void JniEnvironment::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
    if (vm) JavaBridge::setUIThread();
}

JavaVM* JniEnvironment::getJavaVM() { return g_vm.load(); }

JNIEnv* JniEnvironment::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) {
        Log::print("JavaBridge: the Java VM gives no environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        Log::print("JavaBridge: cannot attach this thread to the Java VM");
        return nullptr;
    }
    thread_local AttachedThread attached(vm);
    return static_cast<JNIEnv*>(env);
}

jstring JniEnvironment::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    const std::u16string text = Utf16::fromUtf8(utf8);
    std::vector<jchar> units(text.begin(), text.end());
    const jchar none = 0;
    jstring s =
        env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (clearException(env, "NewString") && s) {
        env->DeleteLocalRef(s);
        s = nullptr;
    }
    return s;
}

std::string JniEnvironment::toUtf8(JNIEnv* env, jstring string) {
    if (!env || !string) return std::string();
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return std::string();
    }
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (jsize i = 0; i < length; ++i) units[static_cast<std::size_t>(i)] = chars[i];
    env->ReleaseStringChars(string, chars);
    return Utf16::toUtf8(units);
}

bool JniEnvironment::clearException(JNIEnv* env, const std::string& context) {
    if (!env || !env->ExceptionCheck()) return false;
    Log::print("JavaBridge: Java exception in %s", context.c_str());
    env->ExceptionDescribe();  // prints the trace and clears it
    env->ExceptionClear();
    return true;
}

}  // namespace engine

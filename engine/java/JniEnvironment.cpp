/*
 * Runs the bridge's lookups and calls over a real Java VM through JNI. The VM stored by setJavaVM
 * is read at each lookup; getEnv gives the calling thread's environment, attaching the thread if
 * needed, and findStaticMethod combines it with the class and the method id into a JniMethod. A
 * JniMethod keeps that environment, so it must stay on the thread that found it. After a Java
 * method has run, a pending exception is cleared before other JNI work goes on. References handed
 * to callers sit in a JavaLocalRef, which deletes them with the environment that made them.
 */
#include "engine/java/JniEnvironment.h"

#include "engine/base/Log.h"
#include "engine/base/Utf16.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaSide.h"
#include "engine/java/JniHandles.h"

#include <atomic>
#include <utility>
#include <vector>

namespace engine {
namespace {

const char kStringClass[] = "java/lang/String";

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread the bridge attached when the thread ends, so the VM
// does not keep a dead thread's Java peer.
class AttachedThread {
public:
    explicit AttachedThread(JavaVM* vm) : vm_(vm) {}
    ~AttachedThread() {
        // A VM that was replaced or taken back through setJavaVM is left alone, since vm_ may no
        // longer be usable.
        if (vm_ && g_vm.load() == vm_) vm_->DetachCurrentThread();
    }
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;

private:
    JavaVM* vm_;
};

// A local reference is only valid on its own thread, so the context is the JNIEnv that made it.
// The function's address also marks a reference as made by this side.
void deleteLocalRef(void* env, void* object) {
    static_cast<JNIEnv*>(env)->DeleteLocalRef(static_cast<jobject>(object));
}

JavaLocalRef localRef(JNIEnv* env, jobject object, std::string label) {
    return JavaLocalRef(&deleteLocalRef, env, object, std::move(label));
}

// jvalue is a union, so only the member for the value's type is set. JavaStaticMethod::prepare has
// already matched that type to the signature, which decides the member the VM reads.
jvalue toJValue(const JavaValue& value) {
    jvalue v;
    switch (value.getType()) {
        case JavaValue::Type::Boolean:
            v.z = value.asBoolean() ? JNI_TRUE : JNI_FALSE;
            break;
        case JavaValue::Type::Int:
            v.i = value.asInt();
            break;
        case JavaValue::Type::Float:
            v.f = value.asFloat();
            break;
        case JavaValue::Type::Object:
            // Only references this side made are passed on; the JNI cannot
            // read another side's objects.
            v.l = value.getMaker() == &deleteLocalRef ? static_cast<jobject>(value.asObject())
                                                      : nullptr;
            break;
    }
    return v;
}

std::vector<jvalue> toJValues(const std::vector<JavaValue>& args) {
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const JavaValue& a : args) values.push_back(toJValue(a));
    return values;
}

// A static method found over JNI: the calling thread's environment, the
// class (held as a local reference while the method lives) and the id.
class JniMethod : public JavaSideMethod {
public:
    JniMethod(JNIEnv* env, JavaLocalRef cls, jmethodID method, std::string name)
        : env_(env), class_(std::move(cls)), method_(method), name_(std::move(name)) {}

    JavaLocalRef newString(const std::string& utf8) override {
        jstring s = fromHandle(JniEnvironment::newString(toHandle(env_), utf8));
        return localRef(env_, s, "string \"" + utf8 + "\"");
    }

    JavaLocalRef newStringArray(std::size_t length) override {
        jclass stringClass = env_->FindClass(kStringClass);
        if (!stringClass) {
            JniEnvironment::clearException(toHandle(env_), "FindClass java/lang/String");
            return JavaLocalRef();
        }
        JavaLocalRef classRef = localRef(env_, stringClass, std::string("class ") + kStringClass);
        // The length fits jsize because JavaStaticMethod refuses lengths above INT_MAX.
        jobjectArray array = env_->NewObjectArray(static_cast<jsize>(length), stringClass, nullptr);
        // An exception pending here, such as OutOfMemoryError, must be cleared before ordinary JNI
        // calls are made again.
        if (JniEnvironment::clearException(toHandle(env_), "NewObjectArray") && array) {
            env_->DeleteLocalRef(array);
            array = nullptr;
        }
        return localRef(env_, array, "array String[" + std::to_string(length) + "]");
    }

    std::size_t getArrayLength(const JavaLocalRef& array) override {
        // Another side's handle is not a jarray. Length 0 makes the caller's index check refuse
        // it.
        if (array.getDeleter() != &deleteLocalRef) return 0;
        return static_cast<std::size_t>(env_->GetArrayLength(static_cast<jarray>(array.get())));
    }

    bool setArrayElement(const JavaLocalRef& array, std::size_t index,
                         const JavaLocalRef& element) override {
        if (array.getDeleter() != &deleteLocalRef) return false;
        if (!element.isNull() && element.getDeleter() != &deleteLocalRef) return false;
        env_->SetObjectArrayElement(static_cast<jobjectArray>(array.get()),
                                    static_cast<jsize>(index), static_cast<jobject>(element.get()));
        // An array passed as the element makes the VM throw ArrayStoreException, which is cleared
        // here and answered with false.
        return !JniEnvironment::clearException(toHandle(env_), "SetObjectArrayElement");
    }

    bool callVoid(const std::vector<JavaValue>& args, const std::string& where) override {
        const std::vector<jvalue> values = toJValues(args);
        env_->CallStaticVoidMethodA(cls(), method_, values.data());
        // The answer is ignored: the method ran even if it threw, so the call still gives true.
        clear(where);
        return true;
    }

    float callFloat(const std::vector<JavaValue>& args, const std::string& where) override {
        const std::vector<jvalue> values = toJValues(args);
        const jfloat result = env_->CallStaticFloatMethodA(cls(), method_, values.data());
        // After an exception the returned value is meaningless, so the neutral one is given.
        return clear(where) ? 0.0f : result;
    }

    bool callBoolean(const std::vector<JavaValue>& args, const std::string& where) override {
        const std::vector<jvalue> values = toJValues(args);
        const jboolean result = env_->CallStaticBooleanMethodA(cls(), method_, values.data());
        return !clear(where) && result == JNI_TRUE;
    }

    std::string callString(const std::vector<JavaValue>& args, const std::string& where) override {
        const std::vector<jvalue> values = toJValues(args);
        jobject result = env_->CallStaticObjectMethodA(cls(), method_, values.data());
        if (clear(where)) {
            if (result) env_->DeleteLocalRef(result);
            return std::string();
        }
        // Held until the text has been copied out, then deleted. A Java null makes a null
        // reference, which toUtf8 turns into "".
        JavaLocalRef returned = localRef(env_, result, "result of " + name_);
        return JniEnvironment::toUtf8(toHandle(env_),
                                      toStringHandle(static_cast<jstring>(returned.get())));
    }

private:
    jclass cls() const { return static_cast<jclass>(class_.get()); }
    bool clear(const std::string& where) {
        return JniEnvironment::clearException(toHandle(env_), where);
    }

    JNIEnv* env_;
    // Holding the class keeps it from being unloaded, which would make method_ invalid.
    JavaLocalRef class_;
    jmethodID method_;
    std::string name_;
};

class JniJavaSide : public JavaSide {
public:
    std::unique_ptr<JavaSideMethod> findStaticMethod(const std::string& classPath,
                                                     const std::string& name,
                                                     const std::string& signature) override {
        JNIEnv* env = fromHandle(JniEnvironment::getEnv());
        if (!env) return nullptr;
        // A failed lookup leaves NoClassDefFoundError or NoSuchMethodError
        // pending; the caller reports the failure in its own words.
        jclass cls = env->FindClass(classPath.c_str());
        if (!cls) {
            env->ExceptionClear();
            return nullptr;
        }
        // Owned from here on, so the class reference is released if the method is not found.
        JavaLocalRef classRef = localRef(env, cls, "class " + classPath);
        jmethodID method = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
        if (!method) {
            env->ExceptionClear();
            return nullptr;
        }
        return std::make_unique<JniMethod>(env, std::move(classRef), method, name);
    }
};

}  // namespace

void JniEnvironment::setJavaVM(JavaVmHandle vm) {
    g_vm.store(fromHandle(vm));
    // The caller becomes the UI thread; passing null clears the VM but leaves the marked thread as
    // it was.
    if (vm) JavaBridge::setUIThread();
}

JavaVmHandle JniEnvironment::getJavaVM() { return toHandle(g_vm.load()); }

JniEnvHandle JniEnvironment::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return toHandle(static_cast<JNIEnv*>(env));
    // Being detached is the one status that attaching can cure; the others end the lookup.
    if (status != JNI_EDETACHED) {
        Log::print("JavaBridge: the Java VM gives no environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        Log::print("JavaBridge: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Constructed once per thread, the first time that thread is attached here, and destroyed at
    // the thread's end, which detaches it. Threads attached by Java itself return above without
    // reaching this, so the bridge does not detach them.
    thread_local AttachedThread attached(vm);
    return toHandle(static_cast<JNIEnv*>(env));
}

JniStringHandle JniEnvironment::newString(JniEnvHandle handle, const std::string& utf8) {
    JNIEnv* env = fromHandle(handle);
    if (!env) return nullptr;
    // NewStringUTF expects modified UTF-8, which encodes NUL and characters beyond U+FFFF
    // differently, so the text goes in as UTF-16. U+1F600, for example, becomes the two units D83D
    // DE00.
    const std::u16string text = Utf16::fromUtf8(utf8);
    std::vector<jchar> units(text.begin(), text.end());
    // An empty vector's data() may be null, so NewString gets a valid pointer with length 0.
    const jchar none = 0;
    jstring s =
        env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (clearException(handle, "NewString") && s) {
        env->DeleteLocalRef(s);
        s = nullptr;
    }
    return toStringHandle(s);
}

std::string JniEnvironment::toUtf8(JniEnvHandle handle, JniStringHandle stringHandle) {
    JNIEnv* env = fromHandle(handle);
    jstring string = fromHandle(stringHandle);
    if (!env || !string) return std::string();
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        clearException(handle, "GetStringChars");
        return std::string();
    }
    // GetStringChars does not promise a terminating NUL, so the length decides how much is copied,
    // and NULs inside the text survive.
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (jsize i = 0; i < length; ++i) units[static_cast<std::size_t>(i)] = chars[i];
    env->ReleaseStringChars(string, chars);
    return Utf16::toUtf8(units);
}

// Answers whether an exception was pending, so callers can drop a result that came with it.
bool JniEnvironment::clearException(JniEnvHandle handle, const std::string& context) {
    JNIEnv* env = fromHandle(handle);
    if (!env || !env->ExceptionCheck()) return false;
    Log::print("JavaBridge: Java exception in %s", context.c_str());
    env->ExceptionDescribe();  // prints the trace and clears it
    env->ExceptionClear();
    return true;
}

std::shared_ptr<JavaSide> JniEnvironment::javaSide() {
    // Stateless: every lookup reads the VM handed over at that moment.
    static const std::shared_ptr<JavaSide> side = std::make_shared<JniJavaSide>();
    return side;
}

}  // namespace engine

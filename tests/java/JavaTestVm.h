#pragma once

#include "engine/java/JniEnvironment.h"
#include "engine/java/JniHandles.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The Java VM of a test program. A process can create only one, so the
// first start creates it with the class path and every later start returns
// it. It runs with -Xcheck:jni, so JNI misuse is reported (and fails the
// test through its output check). The helpers here use the JNI directly,
// never the bridge, so what they show about the bridge is independent of it.
class JavaTestVm {
public:
    static JavaVM* start(const std::string& classPath) {
        static JavaVM* vm = create(classPath);
        if (vm) engine::JniEnvironment::setJavaVM(engine::toHandle(vm));
        return vm;
    }

    // The environment of the thread that created the VM.
    static JNIEnv* env() {
        JavaVM* vm = engine::fromHandle(engine::JniEnvironment::getJavaVM());
        void* env = nullptr;
        if (!vm || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
        return static_cast<JNIEnv*>(env);
    }

    // Fails the test if the last JNI call left an exception; true when clean.
    static bool noException(const char* what) {
        JNIEnv* e = env();
        if (!e->ExceptionCheck()) return true;
        e->ExceptionDescribe();
        ADD_FAILURE() << what << " threw";
        return false;
    }

    static jclass findClass(const char* name) {
        jclass cls = env()->FindClass(name);
        if (!cls) {
            env()->ExceptionClear();
            ADD_FAILURE() << "test class " << name << " is not on the class path";
        }
        return cls;
    }

    // Calls a static void method of a test class, failing the test if it throws.
    template <typename... Args>
    static void callVoid(const char* cls, const char* name, const char* sig, Args... args) {
        JNIEnv* e = env();
        jclass c = findClass(cls);
        if (!c) return;
        jmethodID m = e->GetStaticMethodID(c, name, sig);
        if (!m) {
            e->ExceptionClear();
            ADD_FAILURE() << "no " << cls << "." << name << sig;
        } else {
            e->CallStaticVoidMethod(c, m, args...);
            noException(name);
        }
        e->DeleteLocalRef(c);
    }

    // The recording classes' log: every call since the last take, in order.
    static std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        JNIEnv* e = env();
        jclass c = findClass("vocalino/recording/CallLog");
        if (!c) return calls;
        jmethodID take = e->GetStaticMethodID(c, "take", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(c, take));
        if (!noException("CallLog.take")) array = nullptr;
        const jsize n = array ? e->GetArrayLength(array) : 0;
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
            if (!noException("GetObjectArrayElement")) break;
            const char* chars = e->GetStringUTFChars(s, nullptr);  // the log is ASCII
            calls.emplace_back(chars);
            e->ReleaseStringUTFChars(s, chars);
            e->DeleteLocalRef(s);
        }
        if (array) e->DeleteLocalRef(array);
        e->DeleteLocalRef(c);
        return calls;
    }

    // What a recording getter answers from now on, given as UTF-16 code units.
    static void setAnswer(const char* method, const std::u16string& value) {
        JNIEnv* e = env();
        jstring key = e->NewStringUTF(method);
        noException("NewStringUTF");
        jstring v = newString(value);
        callVoid("vocalino/recording/CallLog", "setAnswer",
                 "(Ljava/lang/String;Ljava/lang/String;)V", key, v);
        e->DeleteLocalRef(v);
        e->DeleteLocalRef(key);
    }

    static void clearAnswers() { callVoid("vocalino/recording/CallLog", "clearAnswers", "()V"); }

    static jstring newString(const std::u16string& units) {
        std::vector<jchar> chars(units.begin(), units.end());
        chars.push_back(0);
        jstring s = env()->NewString(chars.data(), static_cast<jsize>(units.size()));
        noException("NewString");
        return s;
    }

    static std::u16string units(jstring s) {
        JNIEnv* e = env();
        const jsize n = e->GetStringLength(s);
        const jchar* chars = e->GetStringChars(s, nullptr);
        std::u16string out(chars, chars + n);
        e->ReleaseStringChars(s, chars);
        return out;
    }

private:
    static JavaVM* create(const std::string& classPath) {
        if (!std::ifstream(classPath)) {
            ADD_FAILURE() << "the test classes " << classPath
                          << " are missing; build the jar targets";
            return nullptr;
        }
        std::string classPathOption = "-Djava.class.path=" + classPath;
        std::vector<JavaVMOption> options(3);
        options[0].optionString = const_cast<char*>(classPathOption.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        // The test program keeps its own signal handling (Ctrl-C, sanitizers).
        options[2].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
            ADD_FAILURE() << "cannot create a Java VM";
            return nullptr;
        }
        return vm;
    }
};

// Withdraws the VM from the bridge while it lives: every lookup fails.
class WithoutJavaVm {
public:
    WithoutJavaVm() : vm_(engine::JniEnvironment::getJavaVM()) {
        engine::JniEnvironment::setJavaVM(nullptr);
    }
    ~WithoutJavaVm() { engine::JniEnvironment::setJavaVM(vm_); }
    WithoutJavaVm(const WithoutJavaVm&) = delete;
    WithoutJavaVm& operator=(const WithoutJavaVm&) = delete;

private:
    engine::JavaVmHandle vm_;
};

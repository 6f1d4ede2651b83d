#pragma once

#include "engine/java/JniTypes.h"

#include <string>

namespace engine {

// The engine's side of the JNI for the few places that must speak it: a
// host handing over its Java VM (JNI_OnLoad of the loaded library, or a
// program that embeds a VM) and the native functions the Java side calls.
// Everything else goes through JavaBridge. Neither needs the JNI header.
class JniEnvironment {
public:
    JniEnvironment() = delete;

    // The VM every lookup goes to; nullptr withdraws it, after which every
    // lookup fails. Handing over a VM also makes the calling thread the UI
    // thread (JavaBridge::isUIThread).
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();

    // The calling thread's environment; a native thread is attached (as a
    // daemon, detached again when it ends). nullptr without a VM.
    static JNIEnv_* getEnv();

    // A new local Java string holding the UTF-8 text, converted through
    // UTF-16 (invalid bytes become U+FFFD, NULs are kept); nullptr, with no
    // exception left pending, when the VM cannot make it.
    static _jstring* newString(JNIEnv_* env, const std::string& utf8);
    // The text of a Java string as UTF-8 (a lone surrogate becomes U+FFFD);
    // "" for null.
    static std::string toUtf8(JNIEnv_* env, _jstring* string);

    // Clears a pending Java exception, reporting it with the context; true
    // when there was one.
    static bool clearException(JNIEnv_* env, const std::string& context);
};

}  // namespace engine

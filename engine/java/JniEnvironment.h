#pragma once

#include "engine/java/JniTypes.h"

#include <memory>
#include <string>

namespace engine {

class JavaSide;

// The engine's side of the JNI for the few places that must speak it: a
// host handing over its Java VM (JNI_OnLoad of the loaded library, or a
// program that embeds a VM) and the native functions the Java side calls.
// Everything else goes through JavaBridge. The handles are opaque
// (JniTypes.h); this class's own file is the one that includes <jni.h>.
class JniEnvironment {
public:
    JniEnvironment() = delete;

    // The VM every JNI lookup goes to; nullptr withdraws it, after which
    // every JNI lookup fails. Handing over a VM also makes the calling
    // thread the UI thread (JavaBridge::isUIThread).
    static void setJavaVM(JavaVmHandle vm);
    static JavaVmHandle getJavaVM();

    // The calling thread's environment; a native thread is attached (as a
    // daemon, detached again when it ends). nullptr without a VM.
    static JniEnvHandle getEnv();

    // A new local Java string holding the UTF-8 text, converted through
    // UTF-16 (invalid bytes become U+FFFD, NULs are kept); nullptr, with no
    // exception left pending, when there is no environment or the VM
    // cannot make it.
    static JniStringHandle newString(JniEnvHandle env, const std::string& utf8);
    // The text of a Java string as UTF-8 (a lone surrogate becomes U+FFFD);
    // "" for null.
    static std::string toUtf8(JniEnvHandle env, JniStringHandle string);

    // Clears a pending Java exception, reporting it with the context; true
    // when there was one.
    static bool clearException(JniEnvHandle env, const std::string& context);

    // The Java side that answers over JNI, through the VM handed over here
    // (none: every lookup fails). It keeps no state of its own.
    static std::shared_ptr<JavaSide> javaSide();
};

}  // namespace engine

#pragma once

#include "engine/java/JavaStaticMethod.h"

namespace engine {

// The way from native code into the app's Java side: static methods found
// by class path ("kp/AdWrapper/AdWrapper"), name and JNI signature, called
// on the calling thread's environment. The Java VM comes from the host
// (JniEnvironment::setJavaVM); without one every lookup fails, and callers
// take their failure path.
class JavaBridge {
public:
    JavaBridge() = delete;

    static bool hasJavaVM();

    // The method, or an invalid one when there is no VM, the class or the
    // method with that signature does not exist, or the class cannot be
    // initialised; no Java exception is left pending either way.
    static JavaStaticMethod getStaticMethod(const char* classPath, const char* name,
                                            const char* signature);

    // The thread the app's frame loop runs on. Calls from the Java side may
    // come on other threads and must hand UI work over to it. Until a
    // thread is marked (handing over a VM marks the caller), every thread
    // counts as the UI thread: without a VM no Java thread can call in.
    static void setUIThread();
    static bool isUIThread();
};

}  // namespace engine

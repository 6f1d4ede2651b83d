#pragma once

#include "engine/java/JavaStaticMethod.h"

#include <memory>

namespace engine {

class JavaSide;

// The way from native code into the app's Java side: static methods found
// by class path ("kp/AdWrapper/AdWrapper"), name and JNI signature. What
// answers is the installed Java side: by default the JNI one, over the VM a
// host hands to JniEnvironment (without a VM every lookup fails, and callers
// take their failure path); a host without a VM installs a
// JavaFunctionRegistry of native functions instead. Callers never learn
// which one runs.
class JavaBridge {
public:
    JavaBridge() = delete;

    // True when a Java VM has been handed over (JniEnvironment::setJavaVM),
    // whichever side is installed.
    static bool hasJavaVM();

    // The method, or an invalid one when the installed side has no such
    // class, method or signature (or, over JNI, there is no VM or the class
    // cannot be initialised); no Java exception is left pending either way.
    static JavaStaticMethod getStaticMethod(const char* classPath, const char* name,
                                            const char* signature);

    // The side every later lookup goes to; nullptr puts the JNI side back.
    // Methods found before keep working on the side that found them.
    static void setJavaSide(std::shared_ptr<JavaSide> side);
    static std::shared_ptr<JavaSide> getJavaSide();

    // The thread the app's frame loop runs on. Calls from the Java side may
    // come on other threads and must hand UI work over to it. Until a
    // thread is marked (handing over a VM marks the caller), every thread
    // counts as the UI thread: without a VM no Java thread can call in.
    static void setUIThread();
    static bool isUIThread();
};

}  // namespace engine

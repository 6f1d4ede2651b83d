// A Java program that loads libvocalino.so hands its VM to the bridge here;
// the thread that loads the library counts as the UI thread.
#include "engine/java/JniEnvironment.h"
#include "engine/java/JniHandles.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniEnvironment::setJavaVM(engine::toHandle(vm));
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    if (engine::JniEnvironment::getJavaVM() == engine::toHandle(vm)) {
        engine::JniEnvironment::setJavaVM(nullptr);
    }
}

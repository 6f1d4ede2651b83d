#pragma once

#include "engine/java/JniTypes.h"

#include <jni.h>

// For the few files that speak the JNI themselves (the engine's JNI side, a
// library's load hook, a host that embeds a VM, tests): the opaque handles
// of JniTypes.h to and from whatever <jni.h> the platform has.
namespace engine {

inline JNIEnv* fromHandle(JniEnvHandle env) { return reinterpret_cast<JNIEnv*>(env); }
inline JavaVM* fromHandle(JavaVmHandle vm) { return reinterpret_cast<JavaVM*>(vm); }
inline jobject fromHandle(JniObjectHandle object) { return reinterpret_cast<jobject>(object); }
inline jclass fromHandle(JniClassHandle cls) { return reinterpret_cast<jclass>(cls); }
inline jstring fromHandle(JniStringHandle string) { return reinterpret_cast<jstring>(string); }

inline JniEnvHandle toHandle(JNIEnv* env) { return reinterpret_cast<JniEnvHandle>(env); }
inline JavaVmHandle toHandle(JavaVM* vm) { return reinterpret_cast<JavaVmHandle>(vm); }
inline JniClassHandle toClassHandle(jclass cls) { return reinterpret_cast<JniClassHandle>(cls); }
inline JniStringHandle toStringHandle(jstring string) {
    return reinterpret_cast<JniStringHandle>(string);
}
inline JniObjectHandle toObjectHandle(jobject object) {
    return reinterpret_cast<JniObjectHandle>(object);
}

}  // namespace engine

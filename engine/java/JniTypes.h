#pragma once

// Opaque stand-ins for the JNI's pointer types, so that the bridge, the
// exported native functions and the hosts' declarations compile without any
// platform's <jni.h> (whose struct names differ from one VM to another).
// They are never defined: the engine's JNI code converts them to and from
// JNIEnv*, JavaVM*, jobject, jclass and jstring (JniHandles.h), and an
// exported function declared with them has the C calling convention of the
// JNI's own pointers.
namespace engine {

struct JniEnvOpaque;
struct JavaVmOpaque;
struct JniObjectOpaque;
struct JniClassOpaque;
struct JniStringOpaque;

using JniEnvHandle = JniEnvOpaque*;        // JNIEnv*
using JavaVmHandle = JavaVmOpaque*;        // JavaVM*
using JniObjectHandle = JniObjectOpaque*;  // jobject
using JniClassHandle = JniClassOpaque*;    // jclass
using JniStringHandle = JniStringOpaque*;  // jstring

}  // namespace engine

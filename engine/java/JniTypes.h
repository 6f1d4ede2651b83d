#pragma once

// The JNI's own type names, declared exactly as the JNI header declares them
// (C++ form), so that exported native functions and the bridge's host
// functions can be written without that header: JNIEnv_* is JNIEnv*,
// JavaVM_* is JavaVM*, _jclass* is jclass and _jstring* is jstring. A file
// that includes <jni.h> as well sees the very same types.
struct JNIEnv_;
struct JavaVM_;
class _jclass;   // NOLINT(bugprone-reserved-identifier): the JNI header's name
class _jstring;  // NOLINT(bugprone-reserved-identifier): the JNI header's name

#pragma once

#include "engine/java/JniTypes.h"

// The native start hook: the platform glue calls it once, when the native
// library is loaded and the engine is about to start, with the Java
// environment and the activity (both null on a host without Java). It logs
// its name to the platform log and creates the application delegate, which
// the engine's application base registers; the glue then runs the launch.
extern "C" __attribute__((visibility("default"))) void vocalino_app_init(
    engine::JniEnvHandle env, engine::JniObjectHandle activity);

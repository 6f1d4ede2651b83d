#include "Classes/AppStart.h"

#include "Classes/AppDelegate.h"

#include "engine/base/Log.h"

extern "C" void vocalino_app_init(engine::JniEnvHandle /*env*/,
                                  engine::JniObjectHandle /*activity*/) {
    engine::Log::printWithPriority(engine::Log::Debug, "main", "%s", "vocalino_app_init");
    // Owned by the engine's application base from here on: the glue deletes
    // it at shut-down.
    new AppDelegate();
}

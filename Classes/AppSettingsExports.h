#pragma once

#include "engine/java/JniTypes.h"

// The analytics key and channel of the app's settings ("stat_android",
// "stat_android_channel"), for the Java side's native methods getUmengId()
// and getUmengChannel() of kp.KpCCUtility.KpCCUtility. They run on whichever
// thread the Java side calls them from and answer a new local Java string.
extern "C" {
__attribute__((visibility("default"))) engine::JniStringHandle
Java_kp_KpCCUtility_KpCCUtility_getUmengId(engine::JniEnvHandle env, engine::JniClassHandle cls);
__attribute__((visibility("default"))) engine::JniStringHandle
Java_kp_KpCCUtility_KpCCUtility_getUmengChannel(engine::JniEnvHandle env,
                                                engine::JniClassHandle cls);
}

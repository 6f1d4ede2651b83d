/*
 * Hands the Java side the Android analytics key and channel. Each call copies the shared settings
 * record, which is read from its file on first use, and wraps one field; the field is empty when
 * the file could not be read.
 */
#include "Classes/AppSettingsExports.h"

#include "Classes/AppSettings.h"

#include "engine/base/Log.h"
#include "engine/java/JniEnvironment.h"

extern "C" engine::JniStringHandle Java_kp_KpCCUtility_KpCCUtility_getUmengId(
    engine::JniEnvHandle env, engine::JniClassHandle /*cls*/) {
    engine::Log::print("Java_kp_KpCCUtility_KpCCUtility_getUmengId");
    const AppSettingsJson settings = AppSettings::getInstance()->getJson();
    return engine::JniEnvironment::newString(env, settings.statAndroid);
}

extern "C" engine::JniStringHandle Java_kp_KpCCUtility_KpCCUtility_getUmengChannel(
    engine::JniEnvHandle env, engine::JniClassHandle /*cls*/) {
    const AppSettingsJson settings = AppSettings::getInstance()->getJson();
    return engine::JniEnvironment::newString(env, settings.statAndroidChannel);
}

#include "Classes/AppSettingsExports.h"

#include "Classes/AppSettings.h"

#include "engine/base/Log.h"
#include "engine/java/JniEnvironment.h"

extern "C" _jstring* Java_kp_KpCCUtility_KpCCUtility_getUmengId(JNIEnv_* env, _jclass* /*cls*/) {
    engine::Log::print("Java_kp_KpCCUtility_KpCCUtility_getUmengId");
    const AppSettingsJson settings = AppSettings::getInstance()->getJson();
    return engine::JniEnvironment::newString(env, settings.statAndroid);
}

extern "C" _jstring* Java_kp_KpCCUtility_KpCCUtility_getUmengChannel(JNIEnv_* env,
                                                                     _jclass* /*cls*/) {
    const AppSettingsJson settings = AppSettings::getInstance()->getJson();
    return engine::JniEnvironment::newString(env, settings.statAndroidChannel);
}

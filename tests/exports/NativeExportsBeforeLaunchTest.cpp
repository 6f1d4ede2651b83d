// The Java side may load the library and call its native functions before
// the app is launched, from a thread of its own, while no engine exists.
// This program makes no engine context unless a test says so.
#include "Classes/AppSettings.h"
#include "Classes/AppSettingsExports.h"
#include "KpCCUtility/KpCCAd.h"

#include "engine/base/LogCapture.h"
#include "engine/context/EngineContext.h"
#include "engine/java/JniEnvironment.h"
#include "engine/platform/FileUtils.h"
#include "java/JavaTestVm.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";

// What a Java thread gets from the two exports, as UTF-8.
struct Answers {
    std::string id;
    std::string channel;
};

Answers askFromJavaThread() {
    Answers answers;
    std::thread java([&answers] {
        engine::JniEnvHandle env = engine::JniEnvironment::getEnv();  // attaches this thread
        engine::JniStringHandle id = Java_kp_KpCCUtility_KpCCUtility_getUmengId(env, nullptr);
        engine::JniStringHandle channel =
            Java_kp_KpCCUtility_KpCCUtility_getUmengChannel(env, nullptr);
        answers.id = engine::JniEnvironment::toUtf8(env, id);
        answers.channel = engine::JniEnvironment::toUtf8(env, channel);
        engine::fromHandle(env)->DeleteLocalRef(engine::fromHandle(id));
        engine::fromHandle(env)->DeleteLocalRef(engine::fromHandle(channel));
        // The ad network may report early too.
        Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(env, nullptr, 1);
    });
    java.join();
    return answers;
}

TEST(NativeExportsBeforeLaunch, AJavaThreadAskingFirstGetsTheSettingsAndLeavesTheEngineAlone) {
    ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);  // this thread is the UI thread
    ASSERT_EQ(engine::EngineContext::current(), nullptr);
    testsupport::TempFolder root;
    root.write("app_publish/app_settings_json.txt",
               R"({"stat_android": "key-\u8ba1", "stat_android_channel": "early"})");
    // Where the default resource root is found, as a packaged app has it.
    ASSERT_EQ(::setenv("VOCALINO_RESOURCES", root.path().c_str(), 1), 0);

    engine::LogCapture log;
    const Answers answers = askFromJavaThread();
    EXPECT_EQ(answers.id, "key-\xE8\xAE\xA1");
    EXPECT_EQ(answers.channel, "early");
    EXPECT_TRUE(log.contains("AD, handleRequestCallback: 1"));
    EXPECT_FALSE(log.contains("json error"));
    EXPECT_EQ(engine::EngineContext::current(), nullptr) << "no engine springs up";

    // Launched afterwards, the app sees the same settings and search paths
    // nobody edited.
    engine::EngineContext engine;
    EXPECT_EQ(AppSettings::getInstance()->getJson().statAndroid, "key-\xE8\xAE\xA1");
    EXPECT_TRUE(engine::FileUtils::getInstance().getSearchPaths().empty());
    // Asked again from a Java thread while the app runs: the same answers.
    const Answers again = askFromJavaThread();
    EXPECT_EQ(again.id, answers.id);
    EXPECT_EQ(again.channel, answers.channel);
    ::unsetenv("VOCALINO_RESOURCES");
}

TEST(NativeExportsBeforeLaunchDeathTest, AnEngineFacilityAskedForBeforeLaunchSaysWhy) {
    ASSERT_EQ(engine::EngineContext::current(), nullptr);
    EXPECT_DEATH(engine::FileUtils::getInstance(), "FileUtils used with no engine context");
}

}  // namespace

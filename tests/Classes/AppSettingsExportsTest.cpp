/*
 * Checks the two native functions through which Java fetches the analytics key and channel. SetUp
 * writes a settings file, has AppSettings read it, and binds the functions to the Java class by
 * hand. They are then called from Java or directly with a JNI environment, and the strings are
 * compared as UTF-16 units, so that damage to characters outside ASCII would show.
 */
#include "Classes/AppSettingsExports.h"

#include "Classes/AppSettings.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "java/JavaTestVm.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;

const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";
const char kUtility[] = "kp/KpCCUtility/KpCCUtility";

class AppSettingsExportsTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        engine::FileUtils::getInstance().setResourceRoot(root_.path());
        root_.write("app_publish/app_settings_json.txt", R"({
            "stat_android": "key-\u8ba1 \ud83d\ude00",
            "stat_android_channel": "channel-\u00e9"
        })");
        ASSERT_TRUE(AppSettings::getInstance()->init());
        bindNatives();
    }
    void TearDown() override { EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()); }

    // What loading the library does for a Java program.
    static void bindNatives() {
        JNIEnv* env = JavaTestVm::env();
        jclass cls = JavaTestVm::findClass(kUtility);
        ASSERT_NE(cls, nullptr);
        // Each signature means no arguments and a String result; it has to match the Java
        // declaration or registration fails. The casts are there because the JNI struct holds
        // plain char pointers.
        JNINativeMethod natives[] = {
            {const_cast<char*>("getUmengId"), const_cast<char*>("()Ljava/lang/String;"),
             reinterpret_cast<void*>(&Java_kp_KpCCUtility_KpCCUtility_getUmengId)},
            {const_cast<char*>("getUmengChannel"), const_cast<char*>("()Ljava/lang/String;"),
             reinterpret_cast<void*>(&Java_kp_KpCCUtility_KpCCUtility_getUmengChannel)},
        };
        EXPECT_EQ(env->RegisterNatives(cls, natives, 2), JNI_OK);
        env->DeleteLocalRef(cls);
    }

    // The exports as the Java side calls them, in the JNI's own types.
    static jstring umengId(JNIEnv* env) {
        // The class argument is null here, so these direct calls work as long as the exports make
        // no use of it.
        return engine::fromHandle(
            Java_kp_KpCCUtility_KpCCUtility_getUmengId(engine::toHandle(env), nullptr));
    }
    static jstring channel(JNIEnv* env) {
        return engine::fromHandle(
            Java_kp_KpCCUtility_KpCCUtility_getUmengChannel(engine::toHandle(env), nullptr));
    }

    testsupport::TempFolder root_;
};

TEST_F(AppSettingsExportsTest, JavaSideReceivesTheAnalyticsKeyAndChannel) {
    engine::LogCapture log;
    JNIEnv* env = JavaTestVm::env();
    jclass cls = JavaTestVm::findClass(kUtility);
    ASSERT_NE(cls, nullptr);
    jmethodID ask = env->GetStaticMethodID(cls, "askUmeng", "()Ljava/lang/String;");
    ASSERT_NE(ask, nullptr);
    auto answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, ask));
    // Checked before the answer is used, since a call that threw has no valid result.
    ASSERT_TRUE(JavaTestVm::noException("askUmeng"));
    // As Java holds them: every character intact.
    EXPECT_EQ(JavaTestVm::units(answer), u"\"key-\\u8ba1 \\ud83d\\ude00\" \"channel-\\u00e9\"");
    env->DeleteLocalRef(answer);
    env->DeleteLocalRef(cls);
    // Only the key's export names itself.
    EXPECT_THAT(log.lines(), ElementsAre("Java_kp_KpCCUtility_KpCCUtility_getUmengId"));
}

TEST_F(AppSettingsExportsTest, EachCallAnswersANewString) {
    JNIEnv* env = JavaTestVm::env();
    jstring first = channel(env);
    jstring second = channel(env);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two local references to one object may differ as pointers, so IsSameObject is needed to
    // compare what they refer to.
    EXPECT_FALSE(env->IsSameObject(first, second));
    EXPECT_EQ(JavaTestVm::units(first), u"channel-\u00e9");
    env->DeleteLocalRef(second);
    env->DeleteLocalRef(first);
}

TEST_F(AppSettingsExportsTest, AbsentValuesAreEmptyStrings) {
    root_.write("app_publish/app_settings_json.txt", R"({"stat_ios": "x"})");
    // Reading again replaces the earlier values, so the key and channel from SetUp are gone and
    // not merely hidden.
    ASSERT_TRUE(AppSettings::getInstance()->init());
    JNIEnv* env = JavaTestVm::env();
    jstring id = umengId(env);
    // The local variable hides the helper of the same name, hence the qualified call.
    jstring channel = AppSettingsExportsTest::channel(env);
    ASSERT_NE(id, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(JavaTestVm::units(id), u"");
    EXPECT_EQ(JavaTestVm::units(channel), u"");
    env->DeleteLocalRef(channel);
    env->DeleteLocalRef(id);
}

}  // namespace

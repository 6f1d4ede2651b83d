#include "KpCCUtility/KpCCUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/LogCapture.h"
#include "engine/java/JavaLocalRef.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "java/JavaTestVm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";
const char kVolumeLevelKey[] = "KP_CC_USER_DEFAULT_VOLUME_LEVEL";

class KpCCUtilityJavaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
        JavaTestVm::clearAnswers();
        auto backend = std::make_unique<engine::MemorySettingsBackend>();
        backend_ = backend.get();
        engine::SettingsStore::getInstance().setBackend(std::move(backend));
        engine::AudioEngine::getInstance().setEffectsVolume(1.0f);
        previousObserver_ = engine::JavaLocalRef::setObserver(
            [this](const std::string& event) { references_.push_back(event); });
    }
    void TearDown() override {
        engine::JavaLocalRef::setObserver(previousObserver_);
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
    }

    engine::MemorySettingsBackend* backend_ = nullptr;
    std::vector<std::string> references_;
    engine::JavaLocalRef::Observer previousObserver_;
};

// ---- Calls that pass arguments --------------------------------------------

struct PassingCall {
    const char* name;
    std::function<void()> call;
    std::string recorded;                 // what the Java side received
    std::vector<std::string> references;  // made and deleted, in order
};

void PrintTo(const PassingCall& c, std::ostream* os) { *os << c.name; }

const char kClassRef[] = "class kp/KpCCUtility/KpCCUtility";

std::vector<std::string> around(std::vector<std::string> inner) {
    inner.insert(inner.begin(), std::string("new ") + kClassRef);
    inner.push_back(std::string("delete ") + kClassRef);
    return inner;
}

class KpCCUtilityPassingCallTest : public KpCCUtilityJavaTest,
                                   public ::testing::WithParamInterface<PassingCall> {};

TEST_P(KpCCUtilityPassingCallTest, ReachesTheJavaMethodWithTheArgumentsInOrder) {
    engine::LogCapture log;
    GetParam().call();
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre(GetParam().recorded));
    EXPECT_EQ(references_, GetParam().references);
    EXPECT_THAT(log.lines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, KpCCUtilityPassingCallTest,
    ::testing::Values(
        PassingCall{"vibrate", [] { KpCCUtility::vibrate(0.25f); }, "KpCCUtility.vibrate(0.25)",
                    around({})},
        PassingCall{"sendEmailToTwo",
                    [] {
                        KpCCUtility::sendEmail({"a@example.org", "b@example.org"}, "Subject",
                                               "Body \xF0\x9F\x98\x80");
                    },
                    "KpCCUtility.sendEmail([\"a@example.org\", \"b@example.org\"], \"Subject\", "
                    "\"Body \\ud83d\\ude00\")",
                    around({"new class java/lang/String", "new array String[2]",
                            "delete class java/lang/String", "new string \"a@example.org\"",
                            "delete string \"a@example.org\"", "new string \"b@example.org\"",
                            "delete string \"b@example.org\"", "new string \"Subject\"",
                            "new string \"Body \xF0\x9F\x98\x80\"",
                            "delete string \"Body \xF0\x9F\x98\x80\"", "delete string \"Subject\"",
                            "delete array String[2]"})},
        PassingCall{
            "sendEmailToOne", [] { KpCCUtility::sendEmail({"me@example.org"}, "", ""); },
            "KpCCUtility.sendEmail([\"me@example.org\"], \"\", \"\")",
            around({"new class java/lang/String", "new array String[1]",
                    "delete class java/lang/String", "new string \"me@example.org\"",
                    "delete string \"me@example.org\"", "new string \"\"", "new string \"\"",
                    "delete string \"\"", "delete string \"\"", "delete array String[1]"})},
        PassingCall{"openAndroidAppOrStore",
                    [] { KpCCUtility::openAndroidAppOrStore("org.example.app", "market://x"); },
                    "KpCCUtility.openAndroidAppOrStore(\"org.example.app\", \"market://x\")",
                    around({"new string \"org.example.app\"", "new string \"market://x\"",
                            "delete string \"market://x\"", "delete string \"org.example.app\""})},
        PassingCall{"exitAndroid",
                    [] {
                        KpCCUtility::exitAndroid("\xE5\x86\x8D\xE6\x8C\x89\xE4\xB8\x80\xE6\xAC\xA1",
                                                 "OK", "Cancel");
                    },
                    "KpCCUtility.exitAndroid(\"\\u518d\\u6309\\u4e00\\u6b21\", \"OK\", \"Cancel\")",
                    around({"new string \"\xE5\x86\x8D\xE6\x8C\x89\xE4\xB8\x80\xE6\xAC\xA1\"",
                            "new string \"OK\"", "new string \"Cancel\"",
                            "delete string \"Cancel\"", "delete string \"OK\"",
                            "delete string \"\xE5\x86\x8D\xE6\x8C\x89\xE4\xB8\x80\xE6\xAC\xA1\""})},
        PassingCall{"openUrl",
                    [] { EXPECT_TRUE(KpCCUtility::openUrl("https://example.org/?q=\xC3\xBC")); },
                    "KpCCUtility.openUrl(\"https://example.org/?q=\\u00fc\")",
                    around({"new string \"https://example.org/?q=\xC3\xBC\"",
                            "delete string \"https://example.org/?q=\xC3\xBC\""})}),
    [](const ::testing::TestParamInfo<PassingCall>& info) { return info.param.name; });

TEST_F(KpCCUtilityJavaTest, SendEmailWithoutRecipientsDoesNothingAtAll) {
    engine::LogCapture log;
    KpCCUtility::sendEmail({}, "Subject", "Body");
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
    EXPECT_THAT(references_, IsEmpty());  // not even the lookup
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(KpCCUtilityJavaTest, OpenUrlIsTrueOnceCalledEvenWhenTheJavaSideFails) {
    JavaTestVm::setAnswer("openUrl", u"throw");
    engine::LogCapture log;
    EXPECT_TRUE(KpCCUtility::openUrl("http://example.org/"));
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("KpCCUtility.openUrl(\"http://example.org/\")"));
    EXPECT_FALSE(log.contains("FAIL:"));
    EXPECT_TRUE(log.contains("Java exception in kp/KpCCUtility/KpCCUtility.openUrl"));
}

// ---- Getters ---------------------------------------------------------------

struct Getter {
    const char* name;
    std::string (*get)();
    const char* javaMethod;
    std::string defaultAnswer;
};

void PrintTo(const Getter& c, std::ostream* os) { *os << c.name; }

const Getter kGetters[] = {
    {"getBundleDisplayName", KpCCUtility::getBundleDisplayName, "getAppName",
     "Recorded Calculator"},
    {"getBundleIdentifier", KpCCUtility::getBundleIdentifier, "getAppPackageName",
     "org.example.recorded"},
    {"getBundleVersion", KpCCUtility::getBundleVersion, "getAppVersionName", "9.8.7"},
    // Not on iOS, so the store name is the Java side's app name.
    {"getAppNameInStore", KpCCUtility::getAppNameInStore, "getAppName", "Recorded Calculator"},
};

class KpCCUtilityGetterTest : public KpCCUtilityJavaTest,
                              public ::testing::WithParamInterface<Getter> {};

TEST_P(KpCCUtilityGetterTest, AnswersWhatTheJavaMethodReturns) {
    const Getter& g = GetParam();
    EXPECT_EQ(g.get(), g.defaultAnswer);
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre(std::string("KpCCUtility.") + g.javaMethod + "()"));
    EXPECT_EQ(references_, around({"new result of " + std::string(g.javaMethod),
                                   "delete result of " + std::string(g.javaMethod)}));
}

TEST_P(KpCCUtilityGetterTest, AnswersEveryCharacterAsUtf8) {
    const Getter& g = GetParam();
    JavaTestVm::setAnswer(g.javaMethod, u"\u8ba1\u7b97\u5668 \U0001F600");
    EXPECT_EQ(g.get(), "\xE8\xAE\xA1\xE7\xAE\x97\xE5\x99\xA8 \xF0\x9F\x98\x80");
}

INSTANTIATE_TEST_SUITE_P(Getters, KpCCUtilityGetterTest, ::testing::ValuesIn(kGetters),
                         [](const ::testing::TestParamInfo<Getter>& info) {
                             return info.param.name;
                         });

// ---- Without a Java side ---------------------------------------------------

struct Failing {
    const char* name;
    std::function<std::string()> call;  // the neutral result, as text
    std::string neutral;
    const char* logLine;
};

void PrintTo(const Failing& c, std::ostream* os) { *os << c.name; }

class KpCCUtilityWithoutJavaTest : public KpCCUtilityJavaTest,
                                   public ::testing::WithParamInterface<Failing> {};

TEST_P(KpCCUtilityWithoutJavaTest, LogsTheFailureAndGivesTheNeutralResult) {
    std::string result;
    engine::LogCapture log;
    {
        WithoutJavaVm none;
        result = GetParam().call();
    }
    EXPECT_EQ(result, GetParam().neutral);
    EXPECT_THAT(log.lines(), ElementsAre(GetParam().logLine));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, KpCCUtilityWithoutJavaTest,
    ::testing::Values(
        Failing{"vibrate",
                [] {
                    KpCCUtility::vibrate(1.0f);
                    return std::string();
                },
                "", "FAIL: KpCCUtility - vibrate"},
        Failing{"sendEmail",
                [] {
                    KpCCUtility::sendEmail({"a@example.org"}, "s", "b");
                    return std::string();
                },
                "", "FAIL: KpCCUtility - sendEmail"},
        Failing{"openAndroidAppOrStore",
                [] {
                    KpCCUtility::openAndroidAppOrStore("a", "b");
                    return std::string();
                },
                "", "FAIL: KpCCUtility - openAndroidAppOrStore"},
        Failing{"exitAndroid",
                [] {
                    KpCCUtility::exitAndroid("m", "OK", "Cancel");
                    return std::string();
                },
                "", "FAIL: KpCCUtility - exitAndroid"},
        Failing{"openUrl",
                [] {
                    return std::string(KpCCUtility::openUrl("http://example.org/") ? "true"
                                                                                   : "false");
                },
                "false", "FAIL: KpCCUtility - openUrl"},
        Failing{"getBundleDisplayName", [] { return KpCCUtility::getBundleDisplayName(); }, "",
                "FAIL: KpCCUtility - getAppName"},
        Failing{"getBundleIdentifier", [] { return KpCCUtility::getBundleIdentifier(); }, "",
                "FAIL: KpCCUtility - getAppPackageName"},
        Failing{"getBundleVersion", [] { return KpCCUtility::getBundleVersion(); }, "",
                "FAIL: KpCCUtility - getAppVersionName"},
        Failing{"getAppNameInStore", [] { return KpCCUtility::getAppNameInStore(); }, "",
                "FAIL: KpCCUtility - getAppName"}),
    [](const ::testing::TestParamInfo<Failing>& info) { return info.param.name; });

// ---- Services that stay native ---------------------------------------------

struct VolumeCase {
    int level;
    int stored;
    float effectsVolume;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "level " << c.level; }

class KpCCUtilityVolumeTest : public KpCCUtilityJavaTest,
                              public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(KpCCUtilityVolumeTest, ClampsStoresFlushesAndSetsTheEffectsVolume) {
    const VolumeCase& c = GetParam();
    const int savesBefore = backend_->getSaveCount();
    KpCCUtility::setVolumeLevel(c.level);
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey(kVolumeLevelKey, -1), c.stored);
    EXPECT_EQ(backend_->getSaveCount(), savesBefore + 1);
    EXPECT_EQ(backend_->load().at(kVolumeLevelKey), engine::Value(c.stored));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), c.effectsVolume);
    EXPECT_EQ(KpCCUtility::getVolumeLevel(), c.stored);
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Levels, KpCCUtilityVolumeTest,
                         ::testing::Values(VolumeCase{-3, 0, 0.0f}, VolumeCase{0, 0, 0.0f},
                                           VolumeCase{1, 1, 0.2f}, VolumeCase{3, 3, 0.6f},
                                           VolumeCase{4, 4, 0.8f}, VolumeCase{5, 5, 1.0f},
                                           VolumeCase{9, 5, 1.0f}));

TEST_F(KpCCUtilityJavaTest, VolumeLevelIsFiveOnAFreshInstall) {
    EXPECT_EQ(KpCCUtility::getVolumeLevel(), 5);
}

TEST_F(KpCCUtilityJavaTest, VolumeLevelStoredByOtherMeansIsReadUnchanged) {
    engine::AudioEngine::getInstance().setEffectsVolume(0.4f);
    engine::SettingsStore::getInstance().setIntegerForKey(kVolumeLevelKey, 42);
    EXPECT_EQ(KpCCUtility::getVolumeLevel(), 42);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 0.4f);
}

TEST_F(KpCCUtilityJavaTest, StoreFunctionsAndTmpDirDoNothing) {
    engine::LogCapture log;
    KpCCUtility::gotoAppStoreReviews("123456789");
    KpCCUtility::openAppWithAppIdAndUrlScheme("123456789", "vocalino://");
    KpCCUtility::openAppStoreWithAppId("123456789");
    EXPECT_EQ(KpCCUtility::tmpDir(), "");
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
    EXPECT_THAT(references_, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

}  // namespace

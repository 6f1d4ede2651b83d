#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/LogCapture.h"
#include "engine/java/JavaLocalRef.h"
#include "java/JavaTestVm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An older Java side: no vibrate, no getAppName, and an openUrl of another
// signature; the rest is there.
const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording-partial.jar";

class KpCCUtilityJavaMissingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
    }
    void TearDown() override { EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()); }
};

TEST_F(KpCCUtilityJavaMissingTest, MissingGetAppNameLeavesBothNamesEmpty) {
    engine::LogCapture log;
    EXPECT_EQ(KpCCUtility::getBundleDisplayName(), "");
    EXPECT_EQ(KpCCUtility::getAppNameInStore(), "");
    EXPECT_THAT(log.lines(),
                ElementsAre("FAIL: KpCCUtility - getAppName", "FAIL: KpCCUtility - getAppName"));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

TEST_F(KpCCUtilityJavaMissingTest, MethodsThatExistStillWork) {
    engine::LogCapture log;
    EXPECT_EQ(KpCCUtility::getBundleVersion(), "0.1");
    EXPECT_EQ(KpCCUtility::getBundleIdentifier(), "org.example.partial");
    KpCCUtility::exitAndroid("Exit?", "OK", "Cancel");
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("KpCCUtility.getAppVersionName()", "KpCCUtility.getAppPackageName()",
                            "KpCCUtility.exitAndroid(\"Exit?\", \"OK\", \"Cancel\")"));
}

TEST_F(KpCCUtilityJavaMissingTest, OpenUrlOfAnotherSignatureIsNotCalled) {
    engine::LogCapture log;
    EXPECT_FALSE(KpCCUtility::openUrl("https://example.org/"));
    KpCCUtility::vibrate(0.5f);
    EXPECT_THAT(log.lines(),
                ElementsAre("FAIL: KpCCUtility - openUrl", "FAIL: KpCCUtility - vibrate"));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

TEST_F(KpCCUtilityJavaMissingTest, MissingMethodsWithTextsMakeNoJavaStrings) {
    std::vector<std::string> references;
    auto previous =
        engine::JavaLocalRef::setObserver([&](const std::string& e) { references.push_back(e); });
    engine::LogCapture log;
    KpCCUtility::sendEmail({"a@example.org", "b@example.org"}, "Subject", "Body");
    KpCCUtility::openAndroidAppOrStore("org.example.app", "market://x");
    engine::JavaLocalRef::setObserver(previous);
    EXPECT_THAT(log.lines(), ElementsAre("FAIL: KpCCUtility - sendEmail",
                                         "FAIL: KpCCUtility - openAndroidAppOrStore"));
    // The class is found, the method is not; nothing else is made.
    const char kNew[] = "new class kp/KpCCUtility/KpCCUtility";
    const char kDelete[] = "delete class kp/KpCCUtility/KpCCUtility";
    EXPECT_THAT(references, ElementsAre(kNew, kDelete, kNew, kDelete));
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
}

}  // namespace

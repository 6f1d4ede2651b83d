// The screens' calls into the Java side, through a real Java VM with the
// recording Java classes.
#include "Classes/AboutLayer.h"
#include "Classes/SettingsLayer.h"
#include "ScreenFixture.h"
#include "java/JavaTestVm.h"

#include "engine/scene/Label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// VOCALINO_BINARY_DIR has to expand to a string literal, since it is joined with the jar name when
// this is compiled.
const char kClassPath[] = VOCALINO_BINARY_DIR "/vocalino-recording.jar";

// The VM, its record of calls and the prepared answers are reached through static functions and so
// are not tied to one test object. SetUp therefore clears both the record and the answers before a
// test looks at them.
class MainSceneJavaTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A process can hold one Java VM, while SetUp runs again for each test, so start has to
        // give a usable result when it is called repeatedly.
        ASSERT_NE(JavaTestVm::start(kClassPath), nullptr);
        JavaTestVm::takeCalls();
        JavaTestVm::clearAnswers();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        JavaTestVm::clearAnswers();
    }
    // Taking the calls empties the whole record, including calls that do not match the prefix. Two
    // checks on different prefixes therefore cannot share one stretch of calls. The rfind from
    // position 0 is a "starts with" test.
    static std::vector<std::string> callsOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& call : JavaTestVm::takeCalls()) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        }
        return out;
    }
    // Collects label texts in child order and skips other nodes, so the expected lists below also
    // fix the order in which a panel adds its labels.
    static std::vector<std::string> texts(engine::Node* panel) {
        std::vector<std::string> out;
        for (const auto& child : panel->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
                out.push_back(label->getString());
            }
        }
        return out;
    }
};

TEST_F(MainSceneJavaTest, BannerIsRequestedOnceAtLaunch) {
    launch({});
    EXPECT_EQ(callsOf("AdWrapper.jniAdmobRequest").size(), 1u);
    pressKey(CalculaterTagNum1);
    tap(centreOf(MainSceneTagSettingsButton));
    loop->advance(2);
    EXPECT_THAT(callsOf("AdWrapper.jniAdmobRequest"), IsEmpty());
}

TEST_F(MainSceneJavaTest, EveryBackReleaseMakesTheSameExitCallAlsoUnderAPanel) {
    launch({});
    // Drops what the launch itself called, so that the lists below hold the back key's calls
    // alone.
    JavaTestVm::takeCalls();
    const std::string call = "KpCCUtility.exitAndroid(\"Press again to exit\", \"OK\", \"Cancel\")";
    releaseBack();
    releaseBack();
    EXPECT_THAT(callsOf("KpCCUtility.exitAndroid"), ElementsAre(call, call));
    // Other keys and a press without release do nothing.
    engine::EventDispatcher::getInstance().dispatchKeyPressed(engine::KeyCode::KEY_BACK);
    engine::EventDispatcher::getInstance().dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
    EXPECT_THAT(callsOf("KpCCUtility.exitAndroid"), IsEmpty());
    tap(centreOf(MainSceneTagLogo));
    releaseBack();
    EXPECT_THAT(callsOf("KpCCUtility.exitAndroid"), ElementsAre(call));
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(MainSceneJavaTest, ExitTextsFollowTheUsersLanguage) {
    Start start;
    start.userLanguage = "zh";
    launch(start);
    JavaTestVm::takeCalls();
    releaseBack();
    EXPECT_THAT(callsOf("KpCCUtility.exitAndroid"),
                ElementsAre("KpCCUtility.exitAndroid(\"\\u518d\\u6309\\u4e00\\u6b21\\u9000\\u51fa"
                            "\\u7a0b\\u5e8f\", \"\\u786e\\u5b9a\", \"\\u53d6\\u6d88\")"));
}

TEST_F(MainSceneJavaTest, PanelsShowTheNameAndVersionTheJavaSideGives) {
    JavaTestVm::setAnswer("getAppName", u"Vocalino");
    JavaTestVm::setAnswer("getAppVersionName", u"1.2.3");
    launch({});
    tap(centreOf(MainSceneTagSettingsButton));
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_THAT(texts(panels()[0]),
                ElementsAre("Language:", "中文", "Sound Effect:", "About:", "Vocalino", "V1.2.3"));
    engine::Node* settings = panels()[0];
    // The button's position is relative to the panel, but a tap takes window coordinates.
    tap(settings->convertToWorldSpace(
        settings->getChildByTag(SettingsLayerTagClose)->getPosition()));
    loop->stepFrame();
    ASSERT_TRUE(panels().empty());

    tap(centreOf(MainSceneTagLogo));
    ASSERT_EQ(panels().size(), 1u);
    const std::vector<std::string> about = texts(panels()[0]);
    ASSERT_GE(about.size(), 2u);
    EXPECT_EQ(about[0], "Vocalino");
    EXPECT_EQ(about[1], " Version: 1.2.3 ");
    loop->advance(25.1);
    EXPECT_EQ(texts(panels()[0]).back(), "Vocalino");  // the ending's title
}

}  // namespace

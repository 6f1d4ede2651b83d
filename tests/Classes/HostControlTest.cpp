/*
 * Drives the launched app through HostControl: keys by tag, panels, the voice and key-sound
 * switches, the back key and the change observer. Each test calls start(), which launches the
 * screen and then builds the control, acts through that control, and steps the loop where a frame
 * has to pass. Results are read from display() and shownPanel(), and in places from the screen's
 * nodes, the recorded sounds, the posted notifications or the log.
 */
#include "Classes/HostControl.h"

#include "Classes/SettingsLayer.h"
#include "ScreenFixture.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Panel = HostControl::Panel;

// Keeps the control behind a pointer so that start() can replace the app and its control several
// times within one test.
class HostControlTest : public ScreenFixture {
protected:
    void TearDown() override {
        // Released while the app is still up; the base class takes that down next.
        control.reset();
        ScreenFixture::TearDown();
    }
    void start(KpCCSoundNumberLanguage language = KpCCSoundNumberLanguageEnglish,
               bool effect = true) {
        // The old control goes before the application is deleted below. On the first call of a
        // test the pointer is null and this does nothing.
        control.reset();
        // A case of a table starts the app afresh.
        if (app) {
            finishSpeaking();
            delete engine::Application::getInstance();
            // The application was deleted through getInstance(), so this member has to be cleared
            // by hand before launch() runs again.
            app = nullptr;
        }
        Start s;
        s.language = language;
        s.soundEffect = effect;
        launch(s);
        control = std::make_unique<HostControl>();
        // Drops sounds recorded up to here, so that playedFiles() holds only what the test causes
        // after start().
        audio.clear();
    }
    void typeKeys(const std::vector<int>& tags) {
        for (int tag : tags) ASSERT_TRUE(control->tapKey(tag)) << tag;
    }
    // The tag has to belong to a child of the screen, since the node found is used without a null
    // check.
    float keyScale(int tag) const { return screen->getChildByTag(tag)->getScale(); }
    std::unique_ptr<HostControl> control;
};

TEST_F(HostControlTest, KeysByTagReachTheCalculatorThroughTheScreen) {
    const struct {
        std::vector<int> keys;
        const char* number;
        const char* line;
        const char* memory;
        // True in the cases that end with an entry or a result on the display, false after a
        // division by zero and after a clear.
        bool clearIsC;
    } cases[] = {
        {{CalculaterTagNum1, CalculaterTagNum2}, "12", " ", " ", true},
        {{CalculaterTagNum1, CalculaterTagPlus, CalculaterTagNum2, CalculaterTagEqual},
         "3",
         "+ 2",
         " ",
         true},
        {{CalculaterTagNum7, CalculaterTagMPlus}, "7", " ", "M", true},
        {{CalculaterTagNum1, CalculaterTagDivide, CalculaterTagNum0, CalculaterTagEqual},
         "0",
         "ERROR",
         " ",
         false},
        {{CalculaterTagNum5, CalculaterTagClear}, "0", " ", " ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + std::string(" / ") + c.line);
        // A new app for each case keeps state from leaking: the memory filled by 7 M+ would
        // otherwise still show in the next case, which expects it blank.
        start();
        typeKeys(c.keys);
        const HostControl::Display shown = control->display();
        EXPECT_EQ(shown.number, c.number);
        EXPECT_EQ(shown.line, c.line);
        EXPECT_EQ(shown.memory, c.memory);
        EXPECT_EQ(shown.clearIsC, c.clearIsC);
        // What the host reads is what the screen shows.
        EXPECT_EQ(
            dynamic_cast<engine::Label*>(screen->getChildByTag(MainSceneTagDisplay0))->getString(),
            shown.number);
    }
}

TEST_F(HostControlTest, AHeldKeyStaysShrunkUntilReleased) {
    start();
    ASSERT_TRUE(control->pressKey(CalculaterTagNum4));
    loop->stepFrame();
    EXPECT_FLOAT_EQ(keyScale(CalculaterTagNum4), 0.88f);
    // The digit is entered by the press and not by the release: 4 is shown while the key is still
    // down, and a single 4 remains after the release.
    EXPECT_EQ(control->display().number, "4");
    // Held already: a second press of the same key is no press.
    EXPECT_FALSE(control->pressKey(CalculaterTagNum4));
    EXPECT_TRUE(control->releaseKey(CalculaterTagNum4));
    EXPECT_FLOAT_EQ(keyScale(CalculaterTagNum4), 1.0f);
    EXPECT_FALSE(control->releaseKey(CalculaterTagNum4));
    EXPECT_EQ(control->display().number, "4");
}

TEST_F(HostControlTest, TagsThatNameNoKeyAreRefused) {
    start();
    // Zero, the tag for no key, the value just past the last key and a tag of the main scene that
    // is not a key: both pressKey() and tapKey() have to turn each of them down.
    for (int tag : {0, static_cast<int>(CalculaterTagNone), CalculaterTagMMinus + 1,
                    static_cast<int>(MainSceneTagLogo)}) {
        EXPECT_FALSE(control->pressKey(tag)) << tag;
        EXPECT_FALSE(control->tapKey(tag)) << tag;
    }
    EXPECT_EQ(control->display().number, "0");
    EXPECT_EQ(control->shownPanel(), Panel::None);
}

TEST_F(HostControlTest, PanelsOpenAndCloseAsATouchWouldDoIt) {
    for (Panel panel : {Panel::Settings, Panel::About}) {
        SCOPED_TRACE(panel == Panel::About ? "about" : "settings");
        start();
        // With no panel open there is nothing to close, and the call says so.
        EXPECT_FALSE(control->closePanel());
        ASSERT_TRUE(control->openPanel(panel));
        EXPECT_EQ(control->shownPanel(), panel);
        // ElementsAre() compares the whole list, so opening has to click exactly once.
        EXPECT_THAT(audio.playedFiles(), ElementsAre("common_click.wav"));
        // One panel at a time: the touch would land on the open one.
        EXPECT_FALSE(control->openPanel(Panel::Settings));
        EXPECT_FALSE(control->openPanel(Panel::About));
        EXPECT_FALSE(control->openPanel(Panel::None));
        // A key's place is under the panel: the panel takes the touch.
        control->tapKey(CalculaterTagNum9);
        // The result of the tap is left unchecked, because what matters is that the 9 does not
        // reach the display. The frame passes before the panel's state is read.
        loop->stepFrame();
        EXPECT_EQ(control->display().number, "0");
        if (panel == Panel::About) {
            // Any touch closes the about panel, that one included.
            EXPECT_EQ(control->shownPanel(), Panel::None);
            continue;
        }
        ASSERT_TRUE(control->closePanel());
        loop->stepFrame();
        EXPECT_EQ(control->shownPanel(), Panel::None);
        // The panel has to be gone from the fixture's list as well, not merely reported as None.
        EXPECT_TRUE(panels().empty());
    }
}

TEST_F(HostControlTest, AboutPanelClosesOnRequest) {
    start();
    ASSERT_TRUE(control->openPanel(Panel::About));
    ASSERT_TRUE(control->closePanel());
    loop->stepFrame();
    EXPECT_EQ(control->shownPanel(), Panel::None);
    // The 8 arriving shows that keys reach the calculator again once the panel is closed.
    EXPECT_TRUE(control->tapKey(CalculaterTagNum8));
    EXPECT_EQ(control->display().number, "8");
}

TEST_F(HostControlTest, VoiceStepsAndKeySoundsSwitchWithOrWithoutThePanel) {
    for (bool withPanel : {false, true}) {
        SCOPED_TRACE(withPanel ? "panel shown" : "no panel");
        start(KpCCSoundNumberLanguageNone, true);
        if (withPanel) {
            ASSERT_TRUE(control->openPanel(Panel::Settings));
        }
        std::vector<std::string> events;
        engine::NotificationCenter::getInstance().setPostHook(
            [&events](const std::string& name, const engine::Value&) { events.push_back(name); });
        // The voices go round in a ring: None, Chinese, English and back to None. Four steps make
        // one full round and one more, so the voice ends on Chinese after four language
        // notifications, and the two key-sound switches end where they began.
        EXPECT_EQ(control->stepVoice(), KpCCSoundNumberLanguageChinese);
        EXPECT_EQ(control->stepVoice(), KpCCSoundNumberLanguageEnglish);
        EXPECT_EQ(control->stepVoice(), KpCCSoundNumberLanguageNone);
        EXPECT_EQ(control->stepVoice(), KpCCSoundNumberLanguageChinese);
        EXPECT_FALSE(control->switchKeySounds());
        EXPECT_FALSE(control->display().keySounds);
        EXPECT_TRUE(control->switchKeySounds());
        // The hook refers to events, which dies with this pass of the loop, so it is removed here,
        // ahead of the ASSERT_NE below that could leave the test early.
        engine::NotificationCenter::getInstance().setPostHook(nullptr);
        EXPECT_EQ(control->display().voice, KpCCSoundNumberLanguageChinese);
        EXPECT_EQ(std::count(events.begin(), events.end(), "AppEventLanguageChanged"), 4);
        EXPECT_EQ(std::count(events.begin(), events.end(), "AppEventSoundEffectChanged"), 2);
        if (withPanel) {
            // The panel shows the change, and clicks as its buttons do.
            auto* label = dynamic_cast<engine::Label*>(
                panels().front()->getChildByTag(SettingsLayerTagLanguageLabel));
            ASSERT_NE(label, nullptr);
            // The label has to follow the steps taken while the panel is open, rather than keep
            // the text it had on opening.
            EXPECT_EQ(label->getString(), SettingsLayer::languageButtonText(1));
            EXPECT_FALSE(audio.playedFiles().empty());
        } else {
            EXPECT_THAT(audio.playedFiles(), IsEmpty());
        }
    }
}

TEST_F(HostControlTest, BackReleasesTheBackKeyForTheExitFlow) {
    start();
    // Two calls come before the log is searched, and the test does not tell which of them leads to
    // the exit.
    control->back();
    control->back();
    // No Java side here: the call is made and takes its logged failure path.
    EXPECT_TRUE(log.contains("FAIL: KpCCUtility - exitAndroid"));
}

TEST_F(HostControlTest, ObserverHearsDisplayVoiceAndSettingsChanges) {
    start();
    int changes = 0;
    control->setChangeObserver([&changes] { ++changes; });
    control->tapKey(CalculaterTagNum3);
    EXPECT_EQ(changes, 1);
    control->tapKey(CalculaterTagSound);
    EXPECT_TRUE(control->display().speaking);
    EXPECT_EQ(changes, 2);  // the phrase starts
    finishSpeaking();
    EXPECT_FALSE(control->display().speaking);
    EXPECT_EQ(changes, 3);  // and ends
    control->stepVoice();
    control->switchKeySounds();
    // One call for the voice step and one for the key-sound switch, on top of the three counted so
    // far.
    EXPECT_EQ(changes, 5);
    const int before = changes;
    // An empty observer ends the reports: the key typed next must leave the count as it is.
    control->setChangeObserver(nullptr);
    control->tapKey(CalculaterTagNum3);
    EXPECT_EQ(changes, before);
}

}  // namespace

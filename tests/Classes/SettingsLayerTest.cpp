/*
 * Plays a user on the settings panel and checks what it shows, what gets stored, which notices go
 * out and which sounds play. A test launches the main screen with chosen start values, opens the
 * panel by touch, then taps a control at a place worked out from the panel's own child nodes.
 * Results are read back from those children, the calculator, the captured log and the recorded
 * audio. A closed panel goes only with the next stepped frame, so the loop must be stepped before
 * a test looks for its absence. Tests that launch once per table row also tear the fixture down
 * once per row.
 */
#include "Classes/SettingsLayer.h"

#include "ScreenFixture.h"
#include "support/TempFolder.h"

#include "engine/platform/FileSettingsBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SettingsLayerTest : public ScreenFixture {
protected:
    // Opens the panel the way a user does: a touch on the settings icon.
    SettingsLayer* open() {
        tap(centreOf(MainSceneTagSettingsButton));
        auto shown = panels();
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
        // The callers stop on a null result instead.
        EXPECT_EQ(shown.size(), 1u);
        // Drops whatever the opening touch played, so that playedFiles() later holds just the
        // clicks of the touches under test.
        audio.clear();
        // front() on an empty vector is undefined, so emptiness is checked first. A panel of
        // another type also comes back as null.
        return shown.empty() ? nullptr : dynamic_cast<SettingsLayer*>(shown.front());
    }
    // A child's position is relative to the panel while touches are given in world coordinates,
    // hence the conversion. An unknown tag fails the test and yields a default point, so the
    // caller runs on without touching a null node.
    engine::Vec2 centreOnPanel(SettingsLayer* panel, int tag) {
        engine::Node* node = panel->getChildByTag(tag);
        EXPECT_NE(node, nullptr) << tag;
        return node ? panel->convertToWorldSpace(node->getPosition()) : engine::Vec2();
    }
    static std::string picture(SettingsLayer* panel, int tag) {
        auto* sprite = dynamic_cast<engine::Sprite*>(panel->getChildByTag(tag));
        return sprite ? sprite->getPictureFile() : "<none>";
    }
    static std::string text(SettingsLayer* panel, int tag) {
        auto* label = dynamic_cast<engine::Label*>(panel->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
};

// Each row is a start state with the pictures it must lead to. With no voice language the button
// is drawn as disabled and its text is a single space, not an empty string. The sound switch
// follows its own flag, whatever the language.
TEST_F(SettingsLayerTest, BuildShowsTheCurrentSettings) {
    const struct {
        KpCCSoundNumberLanguage language;
        bool effect;
        const char* button;
        const char* buttonText;
        const char* effectSwitch;
    } cases[] = {
        {KpCCSoundNumberLanguageNone, true, "settings_button_disabled.png", " ",
         "settings_button_enabled.png"},
        {KpCCSoundNumberLanguageChinese, false, "settings_button_frame_green.png", "中文",
         "settings_button_disabled.png"},
        {KpCCSoundNumberLanguageEnglish, true, "settings_button_frame_green.png", "EN",
         "settings_button_enabled.png"},
    };
    for (const auto& c : cases) {
        // All rows fail on the same source lines, so the trace tells which row it was.
        SCOPED_TRACE(c.button + std::string(" ") + c.buttonText);
        Start start;
        start.language = c.language;
        start.soundEffect = c.effect;
        launch(start);
        SettingsLayer* panel = open();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(log.contains("SettingsLayer"));
        const auto& children = panel->getChildren();
        // Five pictures (backdrop, frame, close, language button, sound switch) and six labels
        // (the button's text, three captions, two about lines) make 11. The check is fatal because
        // fixed indexes are read right after it.
        ASSERT_EQ(children.size(), 11u);
        // Backdrop over the whole window, then the frame, both untagged.
        auto* backdrop = dynamic_cast<engine::Scale9Sprite*>(children[0].get());
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->getPictureFile(), "black_bg.png");
        EXPECT_EQ(backdrop->getContentSize(), engine::Size(320, 480));
        EXPECT_EQ(backdrop->getPosition(), engine::Vec2(160, 240));
        EXPECT_EQ(children[1]->getTag(), -1);
        EXPECT_EQ(children[2]->getTag(), SettingsLayerTagClose);
        EXPECT_EQ(children[2]->getPosition(), engine::Vec2(296, 411));
        EXPECT_EQ(picture(panel, SettingsLayerTagLanguage), c.button);
        EXPECT_EQ(panel->getChildByTag(SettingsLayerTagLanguage)->getPosition(),
                  engine::Vec2(239, 350));
        EXPECT_EQ(text(panel, SettingsLayerTagLanguageLabel), c.buttonText);
        EXPECT_EQ(picture(panel, SettingsLayerTagSoundEffect), c.effectSwitch);
        EXPECT_EQ(panel->getChildByTag(SettingsLayerTagSoundEffect)->getPosition(),
                  engine::Vec2(239, 274));
        // Captions and the about block line up 118 points left of the centre.
        std::vector<std::string> texts;
        for (const auto& child : children) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (!label) continue;
            EXPECT_EQ(label->getSystemFontName(), "Verdana");
            EXPECT_EQ(label->getTextColor(), engine::Color4B(83, 7, 136, 255));
            // This label sits on the language button, so it has no place in the left column, and
            // its text was compared above.
            if (label->getTag() == SettingsLayerTagLanguageLabel) continue;
            EXPECT_EQ(label->getPosition().x, 42);
            EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0.5f));
            texts.push_back(label->getString());
        }
        // With no Java side the app name is empty and the version bare.
        EXPECT_THAT(texts, ElementsAre("Language:", "Sound Effect:", "About:", "", "V"));
        // gtest runs SetUp and TearDown once per test, not per row, so the round ends its own
        // launch here. TearDown therefore runs again after the body and has to bear that.
        TearDown();
    }
}

// Three taps go once round the cycle: none to Chinese, Chinese to English, English to none. After
// each tap the calculator, the panel, the main screen and the settings file must agree.
TEST_F(SettingsLayerTest, LanguageButtonStepsOffChineseEnglishAndStoresEachStep) {
    testsupport::TempFolder folder;
    const std::string file = folder.path() + "/settings.json";
    // The file backend goes in before the launch, so that what the app stores during the test
    // lands in this folder's file.
    engine::SettingsStore::getInstance().setBackend(
        std::make_unique<engine::FileSettingsBackend>(file));
    Start start;
    start.language = KpCCSoundNumberLanguageNone;
    launch(start);
    SettingsLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    int posts = 0;
    // Registered after the panel is open, so the count starts with the first tap. The lambda
    // refers to the local counter, which is why the observer has to be removed before the test
    // returns.
    engine::NotificationCenter::getInstance().addObserver(
        this, "AppEventLanguageChanged", [&posts](const engine::Value&) { ++posts; });
    const struct {
        KpCCSoundNumberLanguage language;
        const char* indicator;  // on the main screen, already when the post returns
        const char* button;
        const char* text;
    } steps[] = {
        {KpCCSoundNumberLanguageChinese, "language_zh.png", "settings_button_frame_green.png",
         "中文"},
        {KpCCSoundNumberLanguageEnglish, "language_en.png", "settings_button_frame_green.png",
         "EN"},
        {KpCCSoundNumberLanguageNone, "language_close.png", "settings_button_disabled.png", " "},
    };
    for (size_t i = 0; i < 3; ++i) {
        tap(centreOnPanel(panel, SettingsLayerTagLanguage));
        EXPECT_EQ(calc->getSoundLanguage(), steps[i].language);
        // Exactly one post per tap: 1, 2, 3. A doubled post would show here even though the
        // language came out right.
        EXPECT_EQ(posts, static_cast<int>(i + 1));
        EXPECT_EQ(picture(panel, SettingsLayerTagLanguage), steps[i].button);
        EXPECT_EQ(text(panel, SettingsLayerTagLanguageLabel), steps[i].text);
        auto* indicator = element<engine::Sprite>(MainSceneTagLanguage);
        EXPECT_EQ(indicator->getPictureFile(), steps[i].indicator);
        // What a fresh start would read.
        const auto stored = engine::FileSettingsBackend(file).load();
        // Fatal, since at() below throws when the key is absent.
        ASSERT_EQ(stored.count("voice_language"), 1u);
        EXPECT_EQ(stored.at("voice_language").asInt(), steps[i].language);
    }
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

// The click is decided by the sound setting as it stands after the tap: in each row there is one
// click exactly when effectAfter is true. Switching off is thus silent, and switching on is
// already heard.
TEST_F(SettingsLayerTest, ClicksFollowTheKeySounds) {
    const struct {
        bool effectBefore;
        int control;
        std::vector<std::string> clicks;
        bool effectAfter;
    } cases[] = {
        {true, SettingsLayerTagClose, {"common_click.wav"}, true},
        {true, SettingsLayerTagLanguage, {"common_click.wav"}, true},
        {true, SettingsLayerTagSoundEffect, {}, false},  // switched off: silent
        {false, SettingsLayerTagClose, {}, false},
        {false, SettingsLayerTagLanguage, {}, false},
        {false, SettingsLayerTagSoundEffect, {"common_click.wav"}, true},  // on: one click
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + (c.effectBefore ? " on" : " off"));
        Start start;
        start.soundEffect = c.effectBefore;
        launch(start);
        SettingsLayer* panel = open();
        ASSERT_NE(panel, nullptr);
        int effectPosts = 0;
        engine::NotificationCenter::getInstance().addObserver(
            this, "AppEventSoundEffectChanged", [&](const engine::Value&) { ++effectPosts; });
        tap(centreOnPanel(panel, c.control));
        EXPECT_EQ(audio.playedFiles(), c.clicks);
        EXPECT_EQ(calc->getSoundEffect(), c.effectAfter);
        // The switch posts once; the close and language buttons must not post this notice at all.
        EXPECT_EQ(effectPosts, c.control == SettingsLayerTagSoundEffect ? 1 : 0);
        if (c.control == SettingsLayerTagSoundEffect) {
            EXPECT_EQ(
                picture(panel, SettingsLayerTagSoundEffect),
                c.effectAfter ? "settings_button_enabled.png" : "settings_button_disabled.png");
        }
        // The counter ends with this round, so the observer that refers to it must go first.
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        TearDown();
    }
}

// The close button stood in the window's top corner, over the main screen's
// gear; it must be clear of the gear and of the frame on every window.
TEST_F(SettingsLayerTest, CloseButtonKeepsClearOfTheGearAndTheFrame) {
    for (const engine::Size& frame : {engine::Size(640, 960), engine::Size(640, 1136),
                                      engine::Size(768, 1024), engine::Size(1080, 1920)}) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        Start start;
        start.frame = frame;
        launch(start);
        SettingsLayer* panel = open();
        ASSERT_NE(panel, nullptr);
        // A bounding box is given in the parent's coordinates, and the boxes compared here have
        // different parents (the panel and the screen). Only the origin is converted and the size
        // is kept, which is right as long as the parents are not scaled.
        auto worldBox = [](engine::Node* node) {
            const engine::Rect box = node->getBoundingBox();
            const engine::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
            return engine::Rect(low.x, low.y, box.size.width, box.size.height);
        };
        engine::Node* close = panel->getChildByTag(SettingsLayerTagClose);
        ASSERT_NE(close, nullptr);
        const engine::Rect closeBox = worldBox(close);
        // A box without a real size could miss the others by being empty, so the size is checked
        // before the overlaps.
        EXPECT_GT(closeBox.size.width, 30);
        EXPECT_FALSE(
            closeBox.intersectsRect(worldBox(screen->getChildByTag(MainSceneTagSettingsButton))));
        // The frame has no tag; it is found as the second child, after the backdrop.
        EXPECT_FALSE(closeBox.intersectsRect(worldBox(panel->getChildren()[1].get())))
            << "the frame";
        const engine::Size win = engine::Director::getInstance().getWinSize();
        EXPECT_TRUE(engine::Rect(0, 0, win.width, win.height).containsPoint(closeBox.origin));
        // Still the button that closes the panel.
        tap(centreOnPanel(panel, SettingsLayerTagClose));
        loop->stepFrame();
        EXPECT_TRUE(panels().empty());
        TearDown();
    }
}

// The captions follow the user's language and the button's text follows the voice language: with
// "zh" and an English voice the button still reads "EN" among Chinese captions. The button's label
// is not skipped here, so it appears second, in child order.
TEST_F(SettingsLayerTest, CaptionsFollowAChineseUserLanguage) {
    Start start;
    start.userLanguage = "zh";
    start.language = KpCCSoundNumberLanguageEnglish;
    launch(start);
    SettingsLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> texts;
    for (const auto& child : panel->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label) texts.push_back(label->getString());
    }
    EXPECT_THAT(texts, ElementsAre("语音：", "EN", "音效：", "关于我们：", "", "V"));
}

TEST_F(SettingsLayerTest, TouchesElsewhereAreSwallowed) {
    launch({});
    SettingsLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    const std::string pictures =
        picture(panel, SettingsLayerTagLanguage) + picture(panel, SettingsLayerTagSoundEffect);
    // Outside the frame picture, and on the frame over the 5 key.
    for (const engine::Vec2& at : {engine::Vec2(5, 5), centreOf(CalculaterTagNum5),
                                   centreOf(CalculaterTagMC), centreOf(MainSceneTagLogo)}) {
        // Began and ended are sent apart so that the pressed key can be read while the finger is
        // down; after the release it could look untouched either way.
        touchBegan(at);
        EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNone);
        touchEnded(at);
    }
    loop->stepFrame();
    // "0" and a blank memory display are the state after launch: neither the 5 nor the MC key got
    // through the panel.
    EXPECT_EQ(calc->getDisplay0(), "0");
    EXPECT_EQ(calc->getDisplayM(), " ");
    EXPECT_TRUE(audio.playedFiles().empty());
    EXPECT_EQ(
        picture(panel, SettingsLayerTagLanguage) + picture(panel, SettingsLayerTagSoundEffect),
        pictures);
    EXPECT_EQ(panels().size(), 1u);
    // A pressed key changes its scale, so a scale of 1 shows that the 5 key did not even start to
    // react.
    EXPECT_FLOAT_EQ(screen->getChildByTag(CalculaterTagNum5)->getScale(), 1.0f);
}

TEST_F(SettingsLayerTest, CloseButtonRemovesThePanelOnTheNextFrame) {
    launch({});
    SettingsLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    // The panel object dies in the stepFrame() below, so from there on the pointer must not be
    // used; panels() and the log tell the rest.
    tap(centreOnPanel(panel, SettingsLayerTagClose));
    EXPECT_EQ(panels().size(), 1u);  // not inside its own handler
    EXPECT_FALSE(log.contains("~SettingsLayer"));
    loop->stepFrame();
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(log.contains("~SettingsLayer"));
    pressKey(CalculaterTagNum4);  // the screen has its touches back
    EXPECT_EQ(calc->getDisplay0(), "4");
}

TEST_F(SettingsLayerTest, BackKeyReachesTheMainScreenAndLeavesThePanel) {
    launch({});
    ASSERT_NE(open(), nullptr);
    // Clears what launching and opening logged, so the count below covers the back key alone.
    log.clear();
    releaseBack();
    loop->stepFrame();
    EXPECT_EQ(panels().size(), 1u);
    // With no Java side, the main screen's exit call fails where it says so.
    EXPECT_EQ(log.count("FAIL: KpCCUtility - exitAndroid"), 1);
}

}  // namespace

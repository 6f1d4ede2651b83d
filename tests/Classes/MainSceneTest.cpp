/*
 * Launches the app and checks the calculator screen from outside: its children, positions,
 * pictures and texts, and its answers to touches, to the voice and to the app's lifecycle. A touch
 * on a key reaches the screen, which passes the key on to calc. What follows shows in the labels,
 * the clear picture, the language indicator or the flash for a refused key. Tests move time on
 * through loop, so the checks between two steps see a single moment. launch has to come before
 * screen or calc is used, and tests that launch in rounds call TearDown between them.
 */
#include "Classes/MainScene.h"

#include "CalculaterFixture.h"
#include "Classes/AboutLayer.h"
#include "Classes/SettingsLayer.h"
#include "ScreenFixture.h"

#include "engine/actions/Action.h"
#include "engine/audio/AudioOutput.h"
#include "engine/render/RenderView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Gives a marker text for a node that is not a sprite, and for a null pointer too, because
// dynamic_cast turns both into null. A wrong child then fails the comparison with a readable
// message instead of crashing the test.
std::string pictureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->getPictureFile() : std::string("<no sprite>");
}

// Key centres in points, for a window 480 points high. The rows run from the top of the screen to
// the bottom, so y falls from 311 to 74. Both arrays are indexed together with kKeyGrid: row 2,
// column 1 is key 8 at (120, 216).
const int kKeyColumns[] = {42, 120, 200, 278};
const int kKeyRows[] = {311, 264, 216, 169, 122, 74};
// The keys as they are seen on the screen, one line per row. Moving a tag here changes the
// position that the offsets test expects for it.
const int kKeyGrid[6][4] = {
    {CalculaterTagMC, CalculaterTagMPlus, CalculaterTagMMinus, CalculaterTagMR},
    {CalculaterTagClear, CalculaterTagBack, CalculaterTagSound, CalculaterTagDivide},
    {CalculaterTagNum7, CalculaterTagNum8, CalculaterTagNum9, CalculaterTagTimes},
    {CalculaterTagNum4, CalculaterTagNum5, CalculaterTagNum6, CalculaterTagMinus},
    {CalculaterTagNum1, CalculaterTagNum2, CalculaterTagNum3, CalculaterTagPlus},
    {CalculaterTagNegative, CalculaterTagNum0, CalculaterTagPoint, CalculaterTagEqual},
};

// ---- Layout -----------------------------------------------------------------

using MainSceneLayoutTest = ScreenFixture;

// The 55 children are the background, logo, settings icon and language picture, then 3 labels,
// then a background and a symbol for each of the 24 keys: 4 + 3 + 48. A node added to the idle
// screen changes this count and may shift the indexes used below.
TEST_F(MainSceneLayoutTest, IdleChineseScreenHas55ChildrenInDrawingOrder) {
    launch({});
    const auto& children = screen->getChildren();
    ASSERT_EQ(children.size(), 55u);
    EXPECT_EQ(pictureOf(children[0].get()), "main_bg.png");
    EXPECT_EQ(children[0]->getTag(), -1);
    EXPECT_EQ(pictureOf(children[1].get()), "logo.png");
    EXPECT_EQ(children[1]->getTag(), MainSceneTagLogo);
    EXPECT_EQ(pictureOf(children[2].get()), "settings.png");
    EXPECT_EQ(children[2]->getTag(), MainSceneTagSettingsButton);
    EXPECT_EQ(pictureOf(children[3].get()), "language_zh.png");
    EXPECT_EQ(children[3]->getTag(), MainSceneTagLanguage);
    EXPECT_EQ(children[3]->getNumberOfRunningActions(), 0u);

    const struct {
        int tag;
        const char* text;
        const char* font;
        float size;
        engine::Vec2 anchor;
        engine::Color4B color;
    } labels[] = {
        {MainSceneTagDisplayM, " ", "Verdana-Bold", 20, {0, 0.5f}, {245, 127, 0, 255}},
        {MainSceneTagDisplay1, " ", "TrebuchetMS", 20, {1, 0.5f}, {245, 127, 0, 255}},
        {MainSceneTagDisplay0, "0", "TrebuchetMS", 50, {1, 0.5f}, {20, 160, 33, 255}},
    };
    // The labels follow the four pictures, at indexes 4 to 6. Anchor x 0 lets a text grow to the
    // right from its point and anchor x 1 lets it grow to the left, so the two number labels stay
    // right-aligned.
    for (size_t i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<engine::Label*>(children[4 + i].get());
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getTag(), labels[i].tag);
        EXPECT_EQ(label->getString(), labels[i].text);
        EXPECT_EQ(label->getSystemFontName(), labels[i].font);
        EXPECT_EQ(label->getSystemFontSize(), labels[i].size);
        EXPECT_EQ(label->getAnchorPoint(), labels[i].anchor);
        EXPECT_EQ(label->getTextColor(), labels[i].color);
    }

    // Clear, delete and speak, then the others in tag order: background, symbol.
    std::vector<int> order = {CalculaterTagClear, CalculaterTagBack, CalculaterTagSound};
    // Relies on the tags from CalculaterTagNum0 to CalculaterTagMMinus having no gaps, and on the
    // three keys pushed above lying outside that range. A tag placed inside the range without a
    // key of its own would shift the pairs after it.
    for (int t = CalculaterTagNum0; t <= CalculaterTagMMinus; ++t) order.push_back(t);
    const std::map<int, std::string> symbols = {
        {CalculaterTagClear, "ac.png"},
        {CalculaterTagBack, "back.png"},
        {CalculaterTagSound, "sound.png"},
        {CalculaterTagNum0, "0.png"},
        {CalculaterTagNum9, "9.png"},
        {CalculaterTagPoint, "point.png"},
        {CalculaterTagNegative, "negative.png"},
        {CalculaterTagPlus, "plus.png"},
        {CalculaterTagMinus, "minus.png"},
        {CalculaterTagTimes, "times.png"},
        {CalculaterTagDivide, "divide.png"},
        {CalculaterTagEqual, "equal.png"},
        {CalculaterTagMC, "mc.png"},
        {CalculaterTagMR, "mr.png"},
        {CalculaterTagMPlus, "m_plus.png"},
        {CalculaterTagMMinus, "m_minus.png"},
    };
    // Each key takes two places after the first 7 children. For k = 0, the clear key, the
    // background is child 7 and the symbol child 8; for the last one, k = 23, they are children 53
    // and 54.
    for (size_t k = 0; k < order.size(); ++k) {
        const int tag = order[k];
        engine::Node* background = children[7 + 2 * k].get();
        engine::Node* symbol = children[8 + 2 * k].get();
        EXPECT_EQ(background->getTag(), tag);
        EXPECT_EQ(pictureOf(background),
                  "button_" + screen->uiButtonBackgroudColor(static_cast<CalculaterTag>(tag)) +
                      "_normal.png");
        // Only the clear key's symbol carries a tag, because it is looked up later to switch
        // between ac.png and c.png. The other symbols keep the default of -1.
        EXPECT_EQ(symbol->getTag(), tag == CalculaterTagClear ? MainSceneTagClearPicture : -1);
        EXPECT_EQ(symbol->getPosition(), background->getPosition()) << tag;
        // The map names a selection of the symbols; keys that are not in it, such as 1 to 8, are
        // checked for tag and position only.
        if (symbols.count(tag)) {
            EXPECT_EQ(pictureOf(symbol), symbols.at(tag));
        }
    }
}

TEST_F(MainSceneLayoutTest, KeyColourWords) {
    launch({});
    // Besides real keys, the table asks for CalculaterTagNone and two bare numbers. These must
    // give "orange" too, so that the word can be put into a picture name whatever tag comes in.
    const std::pair<int, const char*> cases[] = {
        {CalculaterTagSound, "orange"},
        {CalculaterTagClear, "pink"},
        {CalculaterTagBack, "pink"},
        {CalculaterTagNum0, "blue"},
        {CalculaterTagPoint, "blue"},
        {CalculaterTagNegative, "blue"},
        {CalculaterTagPlus, "purple"},
        {CalculaterTagEqual, "purple"},
        {CalculaterTagMC, "green"},
        {CalculaterTagMMinus, "green"},
        {CalculaterTagNone, "orange"},
        {991025, "orange"},
        {0, "orange"},
    };
    for (const auto& [tag, word] : cases) {
        EXPECT_EQ(screen->uiButtonBackgroudColor(static_cast<CalculaterTag>(tag)), word) << tag;
    }
}

struct WindowCase {
    engine::Size frame;
    float height;  // of the window, in points
};

// Runs the same checks once for each window listed under INSTANTIATE_TEST_SUITE_P. The base class
// ScreenFixture supplies launch and screen, and WithParamInterface supplies GetParam.
class MainScenePositionTest : public ScreenFixture,
                              public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MainScenePositionTest, ElementsStandOnTheTableOfOffsets) {
    Start start;
    start.frame = GetParam().frame;
    launch(start);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    ASSERT_EQ(win.width, 320);
    ASSERT_EQ(win.height, GetParam().height);
    // A window 568 points high gives up = 88, so each y rises by half of that, 44: the logo moves
    // from 452 to 496. At 480 points the shift is 0. The x values stay the same, since both
    // windows are 320 points wide.
    const float up = GetParam().height - 480;  // every y moves with the window's middle
    std::map<int, engine::Vec2> expected = {
        {MainSceneTagLogo, {26, 452 + up / 2}},
        {MainSceneTagSettingsButton, {296, 452 + up / 2}},
        {MainSceneTagLanguage, {246, 462 + up / 2}},
        {MainSceneTagDisplayM, {15, 411 + up / 2}},
        {MainSceneTagDisplay1, {310, 411 + up / 2}},
        {MainSceneTagDisplay0, {314, 373 + up / 2}},
    };
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            expected[kKeyGrid[row][column]] =
                engine::Vec2(static_cast<float>(kKeyColumns[column]), kKeyRows[row] + up / 2);
        }
    }
    // Compares the whole map, so a tag too many fails just as a missing or misplaced one does. The
    // loop below then checks that the nodes really stand on these points.
    EXPECT_EQ(screen->getPointsByTag(), expected);
    for (const auto& [tag, point] : expected) {
        engine::Node* node = screen->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ(node->getPosition(), point) << tag;
    }
    EXPECT_EQ(screen->getFontSizesByTag(), (std::map<int, float>{{MainSceneTagDisplayM, 20},
                                                                 {MainSceneTagDisplay1, 20},
                                                                 {MainSceneTagDisplay0, 50}}));
}

INSTANTIATE_TEST_SUITE_P(Windows, MainScenePositionTest,
                         ::testing::Values(WindowCase{{640, 960}, 480},
                                           WindowCase{{640, 1136}, 568}));

TEST_F(MainSceneLayoutTest, ClearPictureFollowsTheAcState) {
    launch({});
    auto* clear = element<engine::Sprite>(MainSceneTagClearPicture);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getPictureFile(), "ac.png");
    pressKey(CalculaterTagNum5);
    EXPECT_EQ(calc->getDisplayAcStatus(), 1);
    EXPECT_EQ(clear->getPictureFile(), "c.png");
    EXPECT_EQ(element<engine::Label>(MainSceneTagDisplay0)->getString(), "5");
    pressKey(CalculaterTagClear);
    EXPECT_EQ(clear->getPictureFile(), "ac.png");

    // A screen built while the clear key is C shows it at once.
    pressKey(CalculaterTagNum7);
    // Builds the children anew, so the pointer in clear must not be used after this. The picture
    // and the label are therefore looked up again by tag, and both must show calc's present state
    // rather than that of a fresh start.
    screen->uiResetWithCurrentFrame();
    EXPECT_EQ(pictureOf(screen->getChildByTag(MainSceneTagClearPicture)), "c.png");
    EXPECT_EQ(element<engine::Label>(MainSceneTagDisplay0)->getString(), "7");
}

TEST_F(MainSceneLayoutTest, LongNumbersStayInsideTheWindow) {
    launch({});
    auto* number = element<engine::Label>(MainSceneTagDisplay0);
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->getScale(), 1.0f);
    // Stores a 5 with M+, then multiplies 88888888 by 999999999. The exact product,
    // 88888887911111112, has 17 digits, more than the display shows, so the label ends up with a
    // text of 12 characters, which is wide enough to need shrinking.
    for (int tag : {CalculaterTagNum5, CalculaterTagMPlus, CalculaterTagNum8,  CalculaterTagNum8,
                    CalculaterTagNum8, CalculaterTagNum8,  CalculaterTagNum8,  CalculaterTagNum8,
                    CalculaterTagNum8, CalculaterTagNum8,  CalculaterTagTimes, CalculaterTagNum9,
                    CalculaterTagNum9, CalculaterTagNum9,  CalculaterTagNum9,  CalculaterTagNum9,
                    CalculaterTagNum9, CalculaterTagNum9,  CalculaterTagNum9,  CalculaterTagNum9,
                    CalculaterTagEqual}) {
        pressKey(tag);
    }
    ASSERT_EQ(number->getString().size(), 12u) << number->getString();
    const engine::Rect box = number->getBoundingBox();
    // The display panel runs from 1 to 319 points; 8 pixels are 4 points on
    // this frame, whatever room the font leaves inside its line.
    EXPECT_GE(box.getMinX(), 1 + 4);
    EXPECT_LE(box.getMaxX(), 319 - 4);
    // Scaling works around the anchor at the right edge, so shrinking moves the left edge only and
    // the number stays on x 314.
    EXPECT_FLOAT_EQ(box.getMaxX(), 314);  // still right-aligned on its point
    auto* line = element<engine::Label>(MainSceneTagDisplay1);
    // The M label starts at x 15 on the same height, so the upper line must not reach further left
    // than 40. The 0.01 allows for float rounding in the scaled width.
    EXPECT_GE(line->getBoundingBox().getMinX(), 40 - 0.01f);
    pressKey(CalculaterTagClear);
    pressKey(CalculaterTagClear);
    EXPECT_FLOAT_EQ(number->getScale(), 1.0f);  // back to full size for a short one
}

// ---- Language indicator -------------------------------------------------------

class MainSceneIndicatorTest : public ScreenFixture {
protected:
    // The screen with an English voice; its indicator, never null.
    engine::Sprite* launchInEnglish() {
        Start start;
        start.language = KpCCSoundNumberLanguageEnglish;
        launch(start);
        auto* indicator = element<engine::Sprite>(MainSceneTagLanguage);
        // EXPECT only records a failure and the function still returns, so callers repeat the
        // check with ASSERT before they use the pointer. ASSERT cannot stand here, because it
        // needs a function that returns void.
        EXPECT_NE(indicator, nullptr);
        return indicator;
    }
};

TEST_F(MainSceneIndicatorTest, SpeakingAnimationRunsFromPlayStartToPlayEnd) {
    auto* indicator = launchInEnglish();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getPictureFile(), "language_en.png");
    pressKey(CalculaterTagNum7);
    pressKey(CalculaterTagNum7);
    pressKey(CalculaterTagSound);
    ASSERT_TRUE(calc->isPlaying());
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(indicator->getActionByTag(1), nullptr);  // no blink with a voice
    // The animation sets its first picture when it is stepped, so one frame has to pass before the
    // texture is looked at.
    loop->stepFrame();
    bool speakingPicture = false;
    for (int n = 1; n <= 4; ++n) {
        // Which of the four pictures shows at this moment is left open. The null check matters: a
        // picture that is not in the cache gives no texture, and that must not count as a match
        // with an indicator that has none.
        const auto frame = engine::TextureCache::getInstance().getTextureForKey(
            "language_speaking_" + std::to_string(n) + ".png");
        speakingPicture = speakingPicture || (frame && frame == indicator->getTexture());
    }
    EXPECT_TRUE(speakingPicture);

    // A screen built while the voice speaks starts the animation at once.
    screen->uiResetWithCurrentFrame();
    // The rebuild replaced the indicator, so the old pointer is no longer valid and the new node
    // is fetched by its tag.
    indicator = element<engine::Sprite>(MainSceneTagLanguage);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);

    finishSpeaking();
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(indicator->getPictureFile(), "language_en.png");
}

TEST_F(MainSceneIndicatorTest, LanguageChangeWhileSpeakingShowsAfterThePlayEnd) {
    auto* indicator = launchInEnglish();
    ASSERT_NE(indicator, nullptr);
    pressKey(CalculaterTagNum4);
    pressKey(CalculaterTagSound);
    ASSERT_TRUE(calc->isPlaying());
    SettingsLayer::stepSoundLanguage();  // English -> off
    EXPECT_EQ(calc->getSoundLanguage(), KpCCSoundNumberLanguageNone);
    // The new language is already set in calc, but the picture has to wait: the speaking animation
    // keeps changing the indicator's picture and would overwrite it. The end of the phrase then
    // shows the language that holds by that time, here "off".
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);  // still speaking
    finishSpeaking();
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(indicator->getPictureFile(), "language_close.png");

    // With the voice quiet, a change shows at once.
    SettingsLayer::stepSoundLanguage();  // off -> Chinese
    EXPECT_EQ(indicator->getPictureFile(), "language_zh.png");
}

TEST_F(MainSceneIndicatorTest, SpeakKeyWithTheVoiceOffBlinksOnceASecond) {
    Start start;
    start.language = KpCCSoundNumberLanguageNone;
    launch(start);
    engine::Node* indicator = screen->getChildByTag(MainSceneTagLanguage);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(pictureOf(indicator), "language_close.png");
    audio.clear();
    pressKey(CalculaterTagSound);
    // Action tag 1 marks the blink, which is how a second press can find one already running.
    engine::Action* blink = indicator->getActionByTag(1);
    ASSERT_NE(blink, nullptr);
    loop->advance(0.5);
    pressKey(CalculaterTagSound);  // during the blink: not started again
    EXPECT_EQ(indicator->getActionByTag(1), blink);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);
    // The key still reached the calculator both times, which refused it.
    EXPECT_THAT(audio.playedFiles(), ElementsAre("error.wav", "error.wav"));
    // Brings the time to 1.1 s after the first press, past the one second of the blink. Had the
    // press at 0.5 s started it again, it would run until 1.5 s and still be found here.
    loop->advance(0.6);
    EXPECT_EQ(indicator->getActionByTag(1), nullptr);
    EXPECT_TRUE(indicator->isVisible());
    pressKey(CalculaterTagSound);  // a new second, a new blink
    EXPECT_NE(indicator->getActionByTag(1), nullptr);
}

// A phrase taken in the instant between the last clip's end and the voice's
// final tick posts its start before the last one's end: the indicator got a
// second endless animation, and the end stopped only one of the two.
TEST_F(MainSceneIndicatorTest, PhraseTakenJustAsTheLastOneEndsStillEndsTheAnimation) {
    auto* indicator = launchInEnglish();
    ASSERT_NE(indicator, nullptr);
    KpCCSoundNumber* voice = KpCCSoundNumber::shared();
    pressKey(CalculaterTagNum7);
    pressKey(CalculaterTagSound);
    ASSERT_TRUE(calc->isPlaying());
    // Frame by frame to the moment the phrase is over but not yet ended.
    int frames = 0;
    // Steps until calc no longer counts as playing while the voice's doPlaying is still scheduled,
    // which is the gap between the two events. The limit of 600 frames keeps the test from hanging
    // if that gap never comes; the two ASSERTs below then report it.
    while ((calc->isPlaying() || !voice->isScheduled("KpCCSoundNumber::doPlaying")) &&
           frames++ < 600) {
        loop->stepFrame();
    }
    ASSERT_FALSE(calc->isPlaying());
    ASSERT_TRUE(voice->isScheduled("KpCCSoundNumber::doPlaying")) << "no such moment";
    const engine::Vec2 speak = centreOf(CalculaterTagSound);
    // Both touches are sent with no frame stepped here in between, since another frame could run
    // the voice's final tick and close the gap.
    touchBegan(speak);
    touchEnded(speak);
    ASSERT_TRUE(calc->isPlaying()) << "the second phrase is taken";
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u) << "one animation, not two";
    // Two animations would show here: the end of a phrase stops one, and the other would leave the
    // count at 1 and keep the picture changing.
    finishSpeaking();
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(indicator->getPictureFile(), "language_en.png");
}

// An audio device that dies partway: after a few commands it lets go of the
// mixer and nothing it is handed plays any more.
class FailingDevice : public engine::AudioOutput {
public:
    // workingCommands is the number of sync calls until the device lets go; with 40, the 40th call
    // clears the mixer.
    explicit FailingDevice(int workingCommands) : left_(workingCommands) {}
    int getSampleRate() const override { return 44100; }
    void attach(engine::Mixer* mixer) override { mixer_ = mixer; }
    void sync(double /*time*/) override {
        // Testing left_ > 0 first keeps the counter at 0 once the mixer is gone, so later calls
        // neither count below zero nor act again.
        if (left_ > 0 && --left_ == 0) mixer_ = nullptr;
    }

private:
    int left_;
    // Not owned: the engine passes the mixer in through attach, and this class only forgets the
    // pointer.
    engine::Mixer* mixer_ = nullptr;
};

// Thousands of keys, several to a frame, speak keys among them, while the
// device fails: when the last phrase's clips are over the indicator is
// still, whatever the device did.
TEST_F(MainSceneIndicatorTest, KeyFloodWithAFailingDeviceLeavesTheIndicatorStill) {
    auto* indicator = launchInEnglish();
    ASSERT_NE(indicator, nullptr);
    // The unique_ptr hands the device over to the engine, so the test keeps no pointer to it.
    engine::AudioEngine::getInstance().setOutput(std::make_unique<FailingDevice>(40));
    // The fixed seed gives the same run of keys each time with a given standard library, so a
    // failure can be repeated.
    std::mt19937 random(27);
    // Both ends are included, so the speak key can also come up among the random ones.
    std::uniform_int_distribution<int> anyKey(CalculaterTagSound, CalculaterTagMMinus);
    int phrases = 0;
    // The lambda refers to the local variable phrases, so the observer has to be removed before
    // the test ends. It is registered under this, which lets removeAllObservers find it again.
    engine::NotificationCenter::getInstance().addObserver(
        this, "KpCCSoundNumberEventPlayStart", [&phrases](const engine::Value&) { ++phrases; });
    for (int i = 0; i < 16000; ++i) {
        // Speak keys three times as often as the others, for many phrases.
        const int tag = i % 8 == 0 ? CalculaterTagSound : anyKey(random);
        const engine::Vec2 at = centreOf(tag);
        touchBegan(at);
        touchEnded(at);
        // Steps one frame after every 8 keys, so the 16000 keys spread over 2000 frames and
        // several of them land between two ticks of the voice.
        if (i % 8 == 7) loop->stepFrame();
    }
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    // Guards the test itself: with few phrases, the check on the indicator would prove little.
    EXPECT_GT(phrases, 30);
    finishSpeaking();
    loop->advance(1.0);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(indicator->getPictureFile(), "language_en.png");
    // The engine is a shared instance that outlives this test, so the failing device is taken out
    // again.
    engine::AudioEngine::getInstance().setOutput(nullptr);
}

// ---- Refused keys -------------------------------------------------------------

using MainSceneRefusedKeyTest = ScreenFixture;

// Every key the calculator refuses flashes the display for less than 300 ms,
// with the key sounds on or off; the keys it takes do not.
TEST_F(MainSceneRefusedKeyTest, EveryRefusedKeyFlashesTheDisplayBriefly) {
    // before is the text that calculaterKeys turns into key presses to reach the starting state,
    // and key is the press under test. refused concerns the flash and errorSound the sound. They
    // differ for "12 speak", where the key is dropped with a flash but without a sound.
    const struct {
        const char* before;
        int key;
        bool refused;
        bool errorSound;  // with the key sounds on
    } cases[] = {
        {"123456789", CalculaterTagNum0, true, true},  // a 10th digit
        {"1.5", CalculaterTagPoint, true, true},       // a second point
        {"1 / 0 =", CalculaterTagNum5, true, true},    // a digit in the error state
        {"1 / 0 =", CalculaterTagPlus, true, true},    // an operator there
        {"1 / 0 =", CalculaterTagMR, true, true},      // a memory key there
        {"12 speak", CalculaterTagNum3, true, false},  // dropped under a phrase, silently
        {"12", CalculaterTagNum3, false, false},       // keys it takes
        {"1 / 0 =", CalculaterTagClear, false, false}, {"1.5", CalculaterTagBack, false, false},
    };
    for (bool sounds : {true, false}) {
        Start start;
        start.language = KpCCSoundNumberLanguageEnglish;
        start.soundEffect = sounds;
        launch(start);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.before) + " then " + std::to_string(c.key) +
                         (sounds ? ", sounds on" : ", sounds off"));
            for (CalculaterTag tag : calculaterKeys(c.before)) pressKey(tag);
            // A flash lasts less than 0.3 s, so one caused by the keys in before is gone by now
            // and cannot be taken for the one under test. The audio record is cleared for the same
            // reason.
            loop->advance(0.3);
            ASSERT_EQ(screen->getChildByTag(MainSceneTagRefusedCue), nullptr);
            audio.clear();
            pressKey(c.key);
            auto* cue =
                dynamic_cast<engine::Scale9Sprite*>(screen->getChildByTag(MainSceneTagRefusedCue));
            EXPECT_EQ(cue != nullptr, c.refused);
            const std::vector<std::string> played = audio.playedFiles();
            // The error sound must come first among the played files. The check for an empty list
            // comes before front(), which may not be called on an empty vector.
            EXPECT_EQ(!played.empty() && played.front() == "error.wav", c.errorSound && sounds);
            if (cue) {
                EXPECT_EQ(cue->getPictureFile(), "display_refused.png");
                // Over the display panel, from side to side.
                const engine::Rect box = cue->getBoundingBox();
                EXPECT_FLOAT_EQ(box.getMinX(), 1);
                EXPECT_FLOAT_EQ(box.getMaxX(), 319);
                // Here 240 is the middle of a window 480 points high, so the flash covers y 335 to
                // 431. That takes in the upper line at 411 and the large number at 373.
                EXPECT_FLOAT_EQ(box.getMinY(), 240 + 95);
                EXPECT_FLOAT_EQ(box.getMaxY(), 240 + 191);
                // The flash must still be there after 0.2 s and be gone after 0.3 s, which fixes
                // its length between the two.
                loop->advance(0.2);
                EXPECT_NE(screen->getChildByTag(MainSceneTagRefusedCue), nullptr);
                loop->advance(0.1);
                EXPECT_EQ(screen->getChildByTag(MainSceneTagRefusedCue), nullptr)
                    << "gone within 300 ms";
            }
            // The phrase has to end first, because a key pressed while the voice speaks is
            // dropped, and the clear keys would be lost with it. Clear is then pressed twice, once
            // for the number and once for what remains, so the next case starts fresh.
            finishSpeaking();
            pressKey(CalculaterTagClear);
            pressKey(CalculaterTagClear);
            loop->advance(0.3);
        }
        // Ends this launch before the next round makes another. gtest calls TearDown once more
        // after the test body, so it has to bear being called again.
        TearDown();
    }
}

TEST_F(MainSceneRefusedKeyTest, RefusalsInARowShowOneFlashThatStartsAfresh) {
    launch({});
    for (CalculaterTag tag : calculaterKeys("123456789")) pressKey(tag);
    // Counted after the nine digits, so the only difference seen below is the flash node. A second
    // refusal must reuse or replace it: the count is idle + 1, not idle + 2.
    const size_t idle = screen->getChildrenCount();
    pressKey(CalculaterTagNum0);
    loop->advance(0.2);
    pressKey(CalculaterTagNum0);
    EXPECT_EQ(screen->getChildrenCount(), idle + 1);
    // It is now 0.4 s since the first refusal and 0.2 s since the second. A flash that kept the
    // first one's time would have gone before 0.3 s. After another 0.1 s the second one's time is
    // over as well.
    loop->advance(0.2);
    EXPECT_NE(screen->getChildByTag(MainSceneTagRefusedCue), nullptr) << "the second one's time";
    loop->advance(0.1);
    EXPECT_EQ(screen->getChildrenCount(), idle);
}

// A refusal while the flash fades shows it in full again, held as long as a
// first one, and on top of whatever was added to the screen meanwhile.
TEST_F(MainSceneRefusedKeyTest, ARestartedFlashIsWholeAgainAndOnTop) {
    for (bool addedMeanwhile : {false, true}) {
        SCOPED_TRACE(addedMeanwhile ? "a node added during the flash" : "nothing added");
        launch({});
        for (CalculaterTag tag : calculaterKeys("123456789")) pressKey(tag);
        pressKey(CalculaterTagNum0);
        loop->advance(0.2);
        engine::Node* fading = screen->getChildByTag(MainSceneTagRefusedCue);
        ASSERT_NE(fading, nullptr);
        EXPECT_LT(fading->getOpacity(), 255) << "half way through the fade";
        // Children are drawn in order, so a plain node added now would lie over a flash that
        // merely kept its old place among them.
        if (addedMeanwhile) screen->addChild(engine::Node::create().get());
        pressKey(CalculaterTagNum0);
        // Looked up again by tag, as the restart may have put a different node in place of the
        // fading one.
        engine::Node* cue = screen->getChildByTag(MainSceneTagRefusedCue);
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(screen->getChildren().back().get(), cue) << "drawn over the rest";
        // The old fade has to be stopped on a restart. Left running next to the new action, it
        // would pull the opacity down during the hold.
        EXPECT_EQ(cue->getNumberOfRunningActions(), 1u);
        // Times count from the second refusal: at 0.09 s the flash is still at full opacity, at
        // 0.19 s it is part way through its fade, and at 0.29 s it is gone. A change to the hold
        // or the fade must keep these three moments true.
        loop->advance(0.09);
        EXPECT_EQ(cue->getOpacity(), 255) << "still held";
        loop->advance(0.1);
        EXPECT_GT(cue->getOpacity(), 0);
        EXPECT_LT(cue->getOpacity(), 255) << "fading";
        loop->advance(0.1);
        EXPECT_EQ(screen->getChildByTag(MainSceneTagRefusedCue), nullptr);
        TearDown();
    }
}

// ---- Touches ----------------------------------------------------------------

using MainSceneTouchTest = ScreenFixture;

TEST_F(MainSceneTouchTest, KeyShrinksWhileHeldAndEntersOnce) {
    launch({});
    engine::Node* key = screen->getChildByTag(CalculaterTagNum8);
    const engine::Vec2 at = centreOf(CalculaterTagNum8);
    touchBegan(at);
    EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNum8);
    EXPECT_FLOAT_EQ(key->getScale(), 0.88f);
    // The digit is entered when the finger goes down, not when it is lifted. The same check after
    // touchEnded shows that lifting does not enter it again.
    EXPECT_EQ(calc->getDisplay0(), "8");
    touchEnded(at);
    EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNone);
    EXPECT_FLOAT_EQ(key->getScale(), 1.0f);
    EXPECT_EQ(calc->getDisplay0(), "8");
}

TEST_F(MainSceneTouchTest, TouchBetweenKeysChangesNothing) {
    launch({});
    // The points lie in the gaps of the key grid: x 81 is the middle between the columns 42 and
    // 120, y 240 the middle between the rows 264 and 216, and y 290 lies between the rows 311 and
    // 264.
    std::vector<engine::Vec2> gaps = {
        {81, 240},   // between 8 and 9 columns... and the rows of clear and 7
        {160, 290},  // between the memory row and the clear row
        {5, 200},    // left of the grid
    };
    for (const auto& at : gaps) {
        const std::string before = calc->getDisplay0();
        audio.clear();
        touchBegan(at);
        EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNone) << at.x << "," << at.y;
        touchEnded(at);
        EXPECT_EQ(calc->getDisplay0(), before);
        EXPECT_TRUE(audio.playedFiles().empty());
        EXPECT_TRUE(panels().empty());
    }
    // Walks over every key from the speak key to the last memory key, so a key shrunk by a near
    // miss would be found wherever it stands.
    for (int tag = CalculaterTagSound; tag <= CalculaterTagMMinus; ++tag) {
        EXPECT_FLOAT_EQ(screen->getChildByTag(tag)->getScale(), 1.0f) << tag;
    }
}

TEST_F(MainSceneTouchTest, SlideFromOneKeyToAnotherEntersOnlyTheFirst) {
    launch({});
    engine::Node* one = screen->getChildByTag(CalculaterTagNum1);
    engine::Node* two = screen->getChildByTag(CalculaterTagNum2);
    touchBegan(centreOf(CalculaterTagNum1));
    touchMoved(centreOf(CalculaterTagNum2));
    EXPECT_FLOAT_EQ(one->getScale(), 0.88f);  // sliding off keeps it held
    EXPECT_FLOAT_EQ(two->getScale(), 1.0f);
    // The finger is lifted over key 2, yet key 1 is the one let go, so the release must go by the
    // remembered key and not by the place of the touch. Otherwise key 1 would stay small.
    touchEnded(centreOf(CalculaterTagNum2));
    EXPECT_EQ(calc->getDisplay0(), "1");
    EXPECT_FLOAT_EQ(one->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(two->getScale(), 1.0f);
}

TEST_F(MainSceneTouchTest, SecondFingerTakesTheHeldKeyOver) {
    launch({});
    engine::Node* one = screen->getChildByTag(CalculaterTagNum1);
    engine::Node* two = screen->getChildByTag(CalculaterTagNum2);
    auto& input = engine::EventDispatcher::getInstance();
    // Sent with touch numbers 1 and 2 to the dispatcher, so that two fingers are down together.
    // The screen remembers a single pressed key, so the second touch must first restore key 1
    // before it takes over; both digits are entered, giving "12".
    input.dispatchTouchBegan(1, centreOf(CalculaterTagNum1));
    input.dispatchTouchBegan(2, centreOf(CalculaterTagNum2));
    EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNum2);
    EXPECT_FLOAT_EQ(one->getScale(), 1.0f);  // not left shrunk
    EXPECT_FLOAT_EQ(two->getScale(), 0.88f);
    EXPECT_EQ(calc->getDisplay0(), "12");
    // The first finger lifts while key 2 is the remembered one. Whatever this event does, after
    // both have lifted neither key may stay shrunk and no key may count as pressed.
    input.dispatchTouchEnded(1, centreOf(CalculaterTagNum1));
    input.dispatchTouchEnded(2, centreOf(CalculaterTagNum2));
    EXPECT_FLOAT_EQ(one->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(two->getScale(), 1.0f);
    EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNone);
}

TEST_F(MainSceneTouchTest, KeysWhileTheVoiceSpeaksShrinkButChangeNothing) {
    Start start;
    start.language = KpCCSoundNumberLanguageEnglish;
    launch(start);
    pressKey(CalculaterTagNum3);
    pressKey(CalculaterTagSound);
    ASSERT_TRUE(calc->isPlaying());
    engine::Node* key = screen->getChildByTag(CalculaterTagNum9);
    // The shrinking belongs to the screen and the entry to calc. The key therefore still answers
    // the finger, while calc drops the 9 and both its display text and the label stay at "3".
    touchBegan(centreOf(CalculaterTagNum9));
    EXPECT_FLOAT_EQ(key->getScale(), 0.88f);
    EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNum9);
    EXPECT_EQ(calc->getDisplay0(), "3");
    EXPECT_EQ(element<engine::Label>(MainSceneTagDisplay0)->getString(), "3");
    touchEnded(centreOf(CalculaterTagNum9));
    EXPECT_FLOAT_EQ(key->getScale(), 1.0f);
}

TEST_F(MainSceneTouchTest, LogoAndSettingsIconComeBeforeKeys) {
    struct Case {
        int icon;
        int panelTag;
        const char* panelClass;
    };
    for (const Case& c :
         {Case{MainSceneTagLogo, MainSceneTagAboutLayer, "AboutLayer"},
          Case{MainSceneTagSettingsButton, MainSceneTagSettingsLayer, "SettingsLayer"}}) {
        SCOPED_TRACE(c.panelClass);
        launch({});
        // A key moved under the icon: the icon wins.
        screen->getChildByTag(CalculaterTagNum6)
            ->setPosition(screen->getChildByTag(c.icon)->getPosition());
        audio.clear();
        tap(centreOf(c.icon));
        EXPECT_EQ(calc->getDisplay0(), "0");
        EXPECT_EQ(screen->getPressedKeyTag(), CalculaterTagNone);
        EXPECT_FLOAT_EQ(screen->getChildByTag(CalculaterTagNum6)->getScale(), 1.0f);
        ASSERT_EQ(panels().size(), 1u);
        EXPECT_EQ(panels()[0]->getTag(), c.panelTag);
        EXPECT_STREQ(panels()[0]->getClassName(), c.panelClass);
        // Added after the screen: drawn above it, asked for touches first.
        EXPECT_EQ(scene->getChildren().back().get(), panels()[0]);
        EXPECT_THAT(audio.playedFiles(), ElementsAre("common_click.wav"));
        // While it is shown, the icons and keys do not react.
        tap(centreOf(c.icon));
        // The second tap on the icon must not open another panel, and the tap on key 1 must not
        // reach calc: the count stays at 1 and the display at "0".
        tap(centreOf(CalculaterTagNum1));
        EXPECT_EQ(panels().size(), 1u);
        EXPECT_EQ(calc->getDisplay0(), "0");
        TearDown();
    }
}

TEST_F(MainSceneTouchTest, PanelsOpenSilentlyWithKeySoundsOff) {
    Start start;
    start.soundEffect = false;
    launch(start);
    tap(centreOf(MainSceneTagLogo));
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_TRUE(audio.playedFiles().empty());
}

// ---- Start-up and lifecycle ---------------------------------------------------

using AppDelegateTest = ScreenFixture;

TEST_F(AppDelegateTest, LaunchRunsTheMainScreenBehindTheResolutionFolder) {
    launch({});
    EXPECT_TRUE(log.contains("D/main: vocalino_app_init"));
    EXPECT_TRUE(log.contains("AppCommon::appInit() --- begin"));
    const auto& paths = engine::FileUtils::getInstance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // The first search path wins when a file name exists in several folders, so the folder for the
    // resolution must stand in front of the others.
    EXPECT_EQ(paths.front(), "320x480");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "class/home/sound/sound_number/zh"),
              paths.end());
    engine::Director& director = engine::Director::getInstance();
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    const AppDelegate::SurfaceRequest surface = AppDelegate::getSurfaceRequest();
    // Putting the six values into vectors makes a failure print all of them at once.
    EXPECT_EQ(std::vector<int>({surface.red, surface.green, surface.blue, surface.alpha,
                                surface.depth, surface.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(
        engine::NotificationCenter::getInstance().getObserverCount("CalculaterEventDisplayChanged"),
        1);
}

TEST_F(AppDelegateTest, BackgroundStopsTheLoopAndForegroundRestartsIt) {
    launch({});
    engine::Director& director = engine::Director::getInstance();
    // Only the state before is remembered, playing or not, so the test holds either way: coming
    // back must neither start silent music nor leave stopped what was playing.
    const bool music = engine::AudioEngine::getInstance().isBackgroundMusicPlaying();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    const unsigned long frames = director.getTotalFrames();
    loop->stepFrames(10);
    EXPECT_EQ(director.getTotalFrames(), frames);  // nothing runs in the background
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    loop->stepFrame();
    // Exactly one more frame: the 10 steps made in the background are not caught up after the
    // return.
    EXPECT_EQ(director.getTotalFrames(), frames + 1);
    EXPECT_EQ(engine::AudioEngine::getInstance().isBackgroundMusicPlaying(), music);
}

TEST_F(AppDelegateTest, DestroyingTheDelegateEmptiesTheStringStore) {
    launch({});
    // "OK" reads the same as its own key, so it cannot show whether the store is filled.
    // "exitAndroidToast" can: it gives a real text while the store is filled, and just the key
    // once the store is empty.
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("OK"), "OK");
    EXPECT_NE(KpCCResourceString::shared()->getUserLocString("exitAndroidToast"),
              "exitAndroidToast");
    delete app;
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(KpCCResourceString::shared()->getUserLocString("exitAndroidToast"),
              "exitAndroidToast");
}

TEST_F(AppDelegateTest, ScreenGoneMeansObserversGone) {
    launch({});
    engine::Director::getInstance().end();
    // Ending the director takes the screen down, and the screen must remove its observers as it
    // goes. One left behind would be called on a destroyed object by the next post.
    for (const char* name :
         {"CalculaterEventDisplayChanged", "KpCCSoundNumberEventPlayStart",
          "KpCCSoundNumberEventPlayEnd", "AppEventLanguageChanged", "AppEventSoundEffectChanged"}) {
        EXPECT_EQ(engine::NotificationCenter::getInstance().getObserverCount(name), 0) << name;
    }
    // The fixture's pointer refers to the destroyed screen, so it is cleared to keep later code
    // from using it.
    screen = nullptr;
    calc->enter(CalculaterTagNum1);  // posts to nobody; nothing breaks
    engine::NotificationCenter::getInstance().postNotification("AppEventLanguageChanged");
    // calc does not depend on the screen: it takes the key and keeps its own display text when
    // nobody listens.
    EXPECT_EQ(calc->getDisplay0(), "1");
}

}  // namespace

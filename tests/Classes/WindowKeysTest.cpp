/*
 * Checks what a keyboard key means to the calculator's window and that the meaning is carried out.
 * The decision needs just the open panel, the key's name and the typed text, so the first test
 * walks a table without starting the app. The others launch the app, turn keys into actions
 * through the same decision and pass them on to the host control, with a record of held keys in
 * between. The panel open at that moment is part of each decision, so the order of keys matters.
 */
#include "Classes/WindowKeys.h"

#include "Classes/CalculaterTag.h"
#include "ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vocalino {
namespace {

using Kind = WindowKeyAction::Kind;
using Panel = HostControl::Panel;

// Each row gives either a key name or a typed text, with the other left empty. Escape means Back
// whichever panel is open. The about panel closes on the other keys tried, even "7" and Ctrl+C,
// while the settings panel ignores keys it has no use for.
TEST(WindowKeys, EachKeyDoesWhatTheHelpSays) {
    const struct {
        Panel shown;
        const char* name;
        const char* typed;
        Kind kind;
        int tag;
    } cases[] = {
        {Panel::None, "", "7", Kind::Key, CalculaterTagNum7},
        {Panel::None, "", "+", Kind::Key, CalculaterTagPlus},
        {Panel::None, "", ",", Kind::Key, CalculaterTagPoint},
        {Panel::None, "", "x", Kind::Key, CalculaterTagTimes},
        {Panel::None, "", "X", Kind::Key, CalculaterTagTimes},
        {Panel::None, "", "\u00D7", Kind::Key, CalculaterTagTimes},
        {Panel::None, "", ":", Kind::Key, CalculaterTagDivide},
        {Panel::None, "", "\u00F7", Kind::Key, CalculaterTagDivide},
        {Panel::None, "", "s", Kind::None, 0},  // the terminal's letters type nothing here
        {Panel::None, "", "c", Kind::None, 0},
        {Panel::None, "Return", "", Kind::Key, CalculaterTagEqual},
        {Panel::None, "Keypad Enter", "", Kind::Key, CalculaterTagEqual},
        {Panel::None, "Backspace", "", Kind::Key, CalculaterTagBack},
        {Panel::None, "Delete", "", Kind::Key, CalculaterTagClear},
        {Panel::None, "F9", "", Kind::Key, CalculaterTagNegative},
        {Panel::None, "Space", "", Kind::Key, CalculaterTagSound},
        {Panel::None, "Ctrl+L", "", Kind::Key, CalculaterTagMC},
        {Panel::None, "Ctrl+Q", "", Kind::Key, CalculaterTagMMinus},
        {Panel::None, "F2", "", Kind::OpenSettings, 0},
        {Panel::None, "F1", "", Kind::OpenAbout, 0},
        {Panel::None, "Escape", "", Kind::Back, 0},
        {Panel::None, "F5", "", Kind::None, 0},
        {Panel::None, "Ctrl+C", "", Kind::Copy, 0},
        {Panel::None, "Ctrl+Insert", "", Kind::Copy, 0},
        {Panel::None, "Ctrl+V", "", Kind::Paste, 0},
        {Panel::None, "Shift+Insert", "", Kind::Paste, 0},
        {Panel::None, "Insert", "", Kind::None, 0},
        {Panel::None, "Shift+C", "", Kind::None, 0},
        // A shifted key that means nothing of its own is the key itself.
        {Panel::None, "Shift+Return", "", Kind::Key, CalculaterTagEqual},
        {Panel::None, "Shift+Escape", "", Kind::Back, 0},
        {Panel::None, "Shift+=", "", Kind::None, 0},  // its "+" comes as typed text
        {Panel::Settings, "Shift+L", "", Kind::StepLanguage, 0},
        {Panel::Settings, "Ctrl+V", "", Kind::None, 0},  // clipboard keys: the main screen's only
        {Panel::About, "Ctrl+C", "", Kind::CloseAbout, 0},
        {Panel::Settings, "F2", "", Kind::CloseSettings, 0},
        {Panel::Settings, "", "l", Kind::StepLanguage, 0},
        {Panel::Settings, "", "K", Kind::SwitchSound, 0},
        {Panel::Settings, "", "7", Kind::None, 0},  // modal: keys wait
        {Panel::Settings, "Escape", "", Kind::Back, 0},
        {Panel::About, "", "7", Kind::CloseAbout, 0},
        {Panel::About, "F1", "", Kind::CloseAbout, 0},
        {Panel::About, "Escape", "", Kind::Back, 0},
    };
    for (const auto& c : cases) {
        const WindowKeyAction action = WindowKeys::decide(c.shown, c.name, c.typed);
        EXPECT_EQ(action.kind, c.kind) << "'" << c.name << "' / '" << c.typed << "'";
        // The tag has a meaning for calculator keys only; the 0 in the other rows is a filler and
        // is not compared.
        if (c.kind == Kind::Key) {
            EXPECT_EQ(action.tag, c.tag) << c.name << c.typed;
        }
    }
}

// Both keyboard hosts carry out what a key means through these, on the
// running app.
class WindowKeysOnScreenTest : public ScreenFixture {
protected:
    // Each test starts on the main screen with default start values and an empty sound record.
    void SetUp() override {
        ScreenFixture::SetUp();
        launch(Start{});
        audio.clear();
    }
    // A key by its name, or by the character it types.
    void act(const std::string& name, const std::string& typed = "") {
        // The name and the text joined serve as the identity under which the key is held. Nothing
        // is released here, yet tests send Escape and F2 again under the same identity and expect
        // an effect, so a held key must not block panel and back actions.
        keys.press(control, name + typed, WindowKeys::decide(control.shownPanel(), name, typed));
        loop->stepFrame();
    }
    // Judged by the log, which these tests do not clear: once true it stays true, so the checks
    // for false have to come first.
    bool exitFlowStarted() const { return log.contains("exitAndroid"); }
    HostControl control;
    HeldKeys<std::string> keys;
};

// Escape is pressed with the settings panel, the about panel and then no panel open. The first two
// may only close the panel; the third starts the exit.
TEST_F(WindowKeysOnScreenTest, EscClosesAnOpenPanelFirstAndOnlyThenIsTheBackKey) {
    for (const char* open : {"F2", "F1"}) {
        SCOPED_TRACE(open);
        act(open);
        ASSERT_NE(control.shownPanel(), Panel::None);
        act("Escape");
        EXPECT_EQ(control.shownPanel(), Panel::None);
        EXPECT_TRUE(panels().empty());
        EXPECT_FALSE(exitFlowStarted()) << "Esc over a panel started the exit flow";
    }
    act("Escape");
    EXPECT_TRUE(exitFlowStarted());
}

// The same two steps as Escape, but through back(), which is called without a key: the first call
// closes the panel, the second starts the exit.
TEST_F(WindowKeysOnScreenTest, TheBrowsersBackClosesAPanelAsEscDoes) {
    act("F2");
    WindowKeys::back(control);
    loop->stepFrame();
    EXPECT_EQ(control.shownPanel(), Panel::None);
    EXPECT_FALSE(exitFlowStarted());
    WindowKeys::back(control);
    EXPECT_TRUE(exitFlowStarted());
}

TEST_F(WindowKeysOnScreenTest, ACalculatorKeyIsHeldUntilItsKeyIsLetGo) {
    // Read before the press, so the test depends on no fixed scale.
    const float atRest = element<engine::Node>(CalculaterTagNum7)->getScale();
    // Pressed directly and not through act(), as the release below needs the key's identity.
    keys.press(control, "Digit7", WindowKeys::decide(Panel::None, "", "7"));
    loop->stepFrame();
    EXPECT_LT(element<engine::Node>(CalculaterTagNum7)->getScale(), atRest) << "held down";
    // Pressed again while held (a lost release, a second layout's text): one key.
    keys.press(control, "Digit7", WindowKeys::decide(Panel::None, "", "7"));
    // The second press added no second hold, so one release empties it and the next finds nothing
    // to let go.
    EXPECT_TRUE(keys.release(control, "Digit7"));
    EXPECT_FALSE(keys.release(control, "Digit7"));
    // Time for the key to return to its resting scale, which is compared exactly below.
    loop->advance(0.5);
    EXPECT_EQ(control.display().number, "7");
    EXPECT_EQ(element<engine::Node>(CalculaterTagNum7)->getScale(), atRest);
}

// One control is worked by key name and the other by typed letter. The display must still read "0"
// at the end, because the "7" came while the panel was open.
TEST_F(WindowKeysOnScreenTest, PanelKeysWorkThePanelsControls) {
    act("F2");
    act("L");
    act("", "k");
    const HostControl::Display d = control.display();
    EXPECT_EQ(d.voice, KpCCSoundNumberLanguageEnglish);  // Chinese -> English
    EXPECT_FALSE(d.keySounds);
    act("", "7");  // modal: the calculator's keys wait
    act("F2");
    EXPECT_EQ(control.shownPanel(), Panel::None);
    EXPECT_EQ(control.display().number, "0");
}

}  // namespace
}  // namespace vocalino

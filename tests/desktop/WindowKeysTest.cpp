/*
 * Tables what WindowKeys::decide answers for a key press, given the panel on show, the key's name
 * and the text it typed. The answer is a kind of action, with a calculator tag when that kind is
 * Key. The same press can change meaning with the panel: "7" is a digit with no panel, does
 * nothing in the settings and closes the about panel.
 */
#include "desktop/WindowKeys.h"

#include "Classes/CalculaterTag.h"

#include <gtest/gtest.h>

#include <string>

namespace vocalino {
namespace {

using Kind = WindowKeyAction::Kind;
using Panel = HostControl::Panel;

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
        // Only a Key action is held to its tag. The 0 in the other rows is a filler, so a change
        // to the tag of those actions would go unnoticed here.
        if (c.kind == Kind::Key) {
            EXPECT_EQ(action.tag, c.tag) << c.name << c.typed;
        }
    }
}

}  // namespace
}  // namespace vocalino

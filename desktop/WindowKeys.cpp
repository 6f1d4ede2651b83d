#include "desktop/WindowKeys.h"

#include "Classes/KeyTable.h"

#include <cctype>

namespace vocalino {

WindowKeyAction WindowKeys::decide(HostControl::Panel shown, const std::string& name,
                                   const std::string& character) {
    using Kind = WindowKeyAction::Kind;
    WindowKeyAction action;
    if (name == "Escape") {
        action.kind = Kind::Back;
        return action;
    }
    if (shown == HostControl::Panel::About) {
        // Any key but Esc closes the about panel, as any touch does.
        action.kind = Kind::CloseAbout;
        return action;
    }
    if (shown == HostControl::Panel::Settings) {
        if (name == "F2") {
            action.kind = Kind::CloseSettings;
        } else if (character == "l" || character == "L" || name == "L") {
            action.kind = Kind::StepLanguage;
        } else if (character == "k" || character == "K" || name == "K") {
            action.kind = Kind::SwitchSound;
        }
        // The panel is modal: the calculator's keys wait until it closes.
        return action;
    }
    if (name == "F2") {
        action.kind = Kind::OpenSettings;
        return action;
    }
    if (name == "F1") {
        action.kind = Kind::OpenAbout;
        return action;
    }
    // Only the characters a desktop calculator takes: the terminal's letter
    // shortcuts would make typing in the window surprising.
    const KeyBinding* key =
        character.empty() ? nullptr : KeyTable::byCharacter(character, KeyTable::Typing::Window);
    if (!key) key = KeyTable::byWindowKey(name);
    if (key) {
        action.kind = Kind::Key;
        action.tag = key->tag;
    }
    return action;
}

}  // namespace vocalino

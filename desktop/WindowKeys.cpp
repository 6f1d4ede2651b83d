#include "desktop/WindowKeys.h"

#include "desktop/KeyTable.h"

#include <cctype>

namespace vocalino {

WindowKeyAction WindowKeys::decide(HostControl::Panel shown, const std::string& name,
                                   int character) {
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
        const int letter = std::tolower(character);
        if (name == "F2") {
            action.kind = Kind::CloseSettings;
        } else if (letter == 'l' || name == "L") {
            action.kind = Kind::StepLanguage;
        } else if (letter == 'k' || name == "K") {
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
    // Only the characters a desktop calculator takes; the terminal's letter
    // shortcuts would make typing in the window surprising.
    static const std::string kTyped = "0123456789.,+-*/=";
    const bool typed = character > 0 && character < 128 &&
                       kTyped.find(static_cast<char>(character)) != std::string::npos;
    const KeyBinding* key = typed ? KeyTable::byCharacter(character) : nullptr;
    if (!key) key = KeyTable::byWindowKey(name);
    if (key) {
        action.kind = Kind::Key;
        action.tag = key->tag;
    }
    return action;
}

}  // namespace vocalino

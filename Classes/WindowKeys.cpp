#include "Classes/WindowKeys.h"

#include "Classes/KeyTable.h"

namespace vocalino {
namespace {

const char kShift[] = "Shift+";

bool isCopy(const std::string& name) { return name == "Ctrl+C" || name == "Ctrl+Insert"; }
bool isPaste(const std::string& name) { return name == "Ctrl+V" || name == "Shift+Insert"; }

}  // namespace

WindowKeyAction WindowKeys::decide(HostControl::Panel shown, const std::string& shiftedName,
                                   const std::string& character) {
    using Kind = WindowKeyAction::Kind;
    WindowKeyAction action;
    // Shift+Insert is the one shifted key of its own; any other is its key.
    const bool shifted = shiftedName.rfind(kShift, 0) == 0 && !isPaste(shiftedName);
    const std::string name = shifted ? shiftedName.substr(sizeof kShift - 1) : shiftedName;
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
    // On the bare main screen only: over a panel they are keys like any other.
    if (isCopy(name) || isPaste(name)) {
        action.kind = isCopy(name) ? Kind::Copy : Kind::Paste;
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

int WindowKeys::carryOut(HostControl& control, const WindowKeyAction& action) {
    using Kind = WindowKeyAction::Kind;
    switch (action.kind) {
        case Kind::None:
        case Kind::Copy:
        case Kind::Paste:
            return 0;
        case Kind::Back:
            back(control);
            return 0;
        case Kind::OpenSettings:
            control.openPanel(HostControl::Panel::Settings);
            return 0;
        case Kind::OpenAbout:
            control.openPanel(HostControl::Panel::About);
            return 0;
        case Kind::CloseSettings:
        case Kind::CloseAbout:
            control.closePanel();
            return 0;
        case Kind::StepLanguage:
            control.stepVoice();
            return 0;
        case Kind::SwitchSound:
            control.switchKeySounds();
            return 0;
        case Kind::Key:
            // Held like a finger on the key: it shrinks until the key is let go.
            return control.pressKey(action.tag) ? action.tag : 0;
    }
    return 0;
}

void WindowKeys::back(HostControl& control) {
    if (control.shownPanel() != HostControl::Panel::None) {
        control.closePanel();
    } else {
        control.back();
    }
}

}  // namespace vocalino

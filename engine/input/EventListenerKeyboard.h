/*
 * Holds one callback for a key going down and one for a key coming up, under Type::Keyboard; the
 * private constructor makes create() the way in, so an instance starts out owned by a RefPtr.
 */
#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Key presses and releases (the back key among them).
class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() {
        return RefPtr<EventListenerKeyboard>::adopt(new EventListenerKeyboard());
    }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine

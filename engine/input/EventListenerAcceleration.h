/*
 * Pairs one callback with the acceleration type tag, by which the dispatcher selects these
 * listeners and casts them back.
 */
#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/Acceleration.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {

// Accelerometer readings.
class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;
    static RefPtr<EventListenerAcceleration> create(Callback callback) {
        auto listener = RefPtr<EventListenerAcceleration>::adopt(new EventListenerAcceleration());
        listener->onAccelerationEvent = std::move(callback);
        return listener;
    }

    // May be empty or replaced at any time; the dispatcher skips an empty one.
    Callback onAccelerationEvent;

private:
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

}  // namespace engine

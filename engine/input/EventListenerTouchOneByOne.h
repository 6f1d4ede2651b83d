#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

// Touches one at a time. onTouchBegan answers whether the listener claims
// the touch; the moves and the end of a claimed touch go to its claimers
// only. A swallowing listener that claims a touch keeps it from the
// listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() {
        return RefPtr<EventListenerTouchOneByOne>::adopt(new EventListenerTouchOneByOne());
    }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
};

}  // namespace engine

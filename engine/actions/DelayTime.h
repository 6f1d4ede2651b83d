#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Does nothing for its duration: a pause inside a sequence.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine

#include "engine/time/FrameClock.h"

namespace engine {

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

}  // namespace engine

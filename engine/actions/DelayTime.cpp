/*
 * Creates a timed action whose clock comes entirely from ActionInterval.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>::adopt(new DelayTime(duration));
}

}  // namespace engine

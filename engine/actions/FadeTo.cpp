/*
 * Blends opacity linearly from the value read at start to a fixed end value, which the fade-in and
 * fade-out factories preset.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>::adopt(new FadeTo(duration, opacity));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>::adopt(new FadeIn(duration));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>::adopt(new FadeOut(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Sets the end value itself, so neither rounding nor a t above 1 can miss it.
    if (t >= 1.0f) {
        target_->setOpacity(end_);
        return;
    }
    const float value = static_cast<float>(start_) + (static_cast<float>(end_) - start_) * t;
    // Rounds, since the cast alone would truncate: 255 to 0 at t 0.5 gives 127.5, stored as 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine

/*
 * Works out visibility from progress alone and restores the state saved at the start in stop().
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Blink> Blink::create(float duration, int blinks) {
    return RefPtr<Blink>::adopt(new Blink(duration, blinks));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // The final update(1) arrives with the action already done and is ignored.
    if (!target_ || isDone()) return;
    const float slice = 1.0f / static_cast<float>(blinks_);
    // Two blinks make slices of 0.5: t = 0.6 is 0.1 into the second, so hidden.
    const float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2.0f);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace engine

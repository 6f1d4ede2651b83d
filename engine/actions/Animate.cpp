/*
 * Maps the progress that ActionInterval::step() computes to a frame index and sets that frame on
 * the sprite, remembering the starting frame so that stop() can put it back.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

Animate::Animate(const RefPtr<Animation>& animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      animation_(animation) {}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    // The constructor reads the animation's duration, so null must be turned away first.
    if (!animation) return RefPtr<Animate>();
    return RefPtr<Animate>::adopt(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    original_ = sprite_ ? sprite_->getSpriteFrame() : RefPtr<SpriteFrame>();
    current_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const std::size_t count = frames.size();
    const double units = static_cast<double>(count) * animation_->getLoops();
    std::size_t index = count - 1;
    if (t < 1.0f) {
        // A hair of slack: frame times summed from frame deltas land a
        // rounding error short of the boundary they reach exactly.
        const double unit = std::floor(static_cast<double>(t) * units + 1e-6);
        // With 4 frames and 2 loops there are 8 units; t = 0.625 gives unit 5, which is frame 1 of
        // the second loop.
        index = static_cast<std::size_t>(unit) % count;
    }
    // The sprite is touched only when the index changes, not on every step.
    if (static_cast<int>(index) == current_) return;
    current_ = static_cast<int>(index);
    sprite_->setSpriteFrame(frames[index]);
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame() && original_) {
        sprite_->setSpriteFrame(original_);
    }
    sprite_ = nullptr;
    ActionInterval::stop();
}

}  // namespace engine

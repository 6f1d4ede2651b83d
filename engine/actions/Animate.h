#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Sprite;

// Plays an animation on a sprite: frame k shows from k delays after the
// start until the next, for the animation's loops; at the end the last frame
// stays, or the sprite's own picture comes back when the animation asks.
// On a node that is no sprite it only takes its time.
class Animate : public ActionInterval {
public:
    // Null without an animation.
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);

    const RefPtr<Animation>& getAnimation() const { return animation_; }
    // The frame shown last (-1 before the first).
    int getCurrentFrameIndex() const { return current_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Animate(const RefPtr<Animation>& animation);

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    int current_ = -1;
};

}  // namespace engine

#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return RefPtr<MoveBy>::adopt(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // At the end exactly start + delta, not start + delta * 0.99999.
    target_->setPosition(t >= 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

}  // namespace engine

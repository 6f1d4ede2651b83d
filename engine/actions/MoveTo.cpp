#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return RefPtr<MoveTo>::adopt(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // start + (end - start) need not round back to end.
    if (t >= 1.0f) {
        target_->setPosition(end_);
    } else {
        MoveBy::update(t);
    }
}

}  // namespace engine

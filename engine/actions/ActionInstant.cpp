/*
 * Latches done_ on the first step so update(1) runs once per start; startWithTarget() re-arms it.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    leftover_ = 0.0;
}

void ActionInstant::step(double dt) {
    if (done_) return;
    done_ = true;
    leftover_ = dt > 0 ? dt : 0.0;
    update(1.0f);
}

}  // namespace engine

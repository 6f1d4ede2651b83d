#include "engine/actions/RepeatForever.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    if (!action) {
        Log::print("Warning: cannot repeat a null action");
        return RefPtr<RepeatForever>();
    }
    return RefPtr<RepeatForever>::adopt(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerStarted_ = false;
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    RefPtr<FiniteTimeAction> inner = inner_;
    const double period = inner->getDuration();
    double left = dt > 0 ? dt : 0.0;
    for (;;) {
        if (!innerStarted_) {
            inner->startWithTarget(target_);
            innerStarted_ = true;
        }
        inner->step(left);
        if (!target_) return;  // stopped from inside the step
        if (!inner->isDone()) return;
        left = inner->getLeftoverTime();
        inner->stop();
        innerStarted_ = false;
        // An action that takes no time runs once a frame, not forever.
        if (period <= 0 || left <= 0) return;
        if (left >= period) left = std::fmod(left, period);
    }
}

void RepeatForever::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine

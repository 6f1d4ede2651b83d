#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    if (!action) {
        Log::print("Warning: cannot repeat a null action");
        return RefPtr<Repeat>();
    }
    return RefPtr<Repeat>::adopt(new Repeat(action, times));
}

Repeat::Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      inner_(action),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
    done_ = times_ == 0;
    leftover_ = 0.0;
}

void Repeat::step(double dt) {
    if (!target_) return;
    double left = dt > 0 ? dt : 0.0;
    if (done_) {
        leftover_ = left;
        return;
    }
    RefPtr<FiniteTimeAction> inner = inner_;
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
        if (++count_ >= times_) {
            done_ = true;
            leftover_ = left;
            return;
        }
    }
}

void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine

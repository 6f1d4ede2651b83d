/*
 * Plays one action object over and over, restarting it for each run and counting the runs that
 * finish. A run may span many frames, with innerStarted_ remembering that it is under way.
 */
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
    : CompositeAction(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      inner_(action),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
    // Zero runs must finish here, because step counts only after playing a run.
    if (times_ == 0) finish(0.0);
}

void Repeat::step(double dt) {
    if (!target_) return;
    double left = dt > 0 ? dt : 0.0;
    if (isDone()) {
        // Already done, so the whole step is left over.
        finish(left);
        return;
    }
    RefPtr<FiniteTimeAction> inner = inner_;
    for (;;) {
        // With a 0.5 s action and 3 times, a first step of 1.2 s ends two runs and puts 0.2 s into
        // the third.
        if (!stepPart(*inner, innerStarted_, left)) return;
        if (++count_ >= times_) {
            finish(left);
            return;
        }
    }
}

void Repeat::stop() {
    stopPart(*inner_, innerStarted_);
    CompositeAction::stop();
}

}  // namespace engine

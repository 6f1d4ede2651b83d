/*
 * Restarts one action each time it ends and never calls finish, so only stop ends it. Time left
 * from one run feeds the next within the same frame.
 */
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
    CompositeAction::startWithTarget(target);
    innerStarted_ = false;
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    RefPtr<FiniteTimeAction> inner = inner_;
    const double period = inner->getDuration();
    double left = dt > 0 ? dt : 0.0;
    for (;;) {
        // Ends the frame when the run is still going or the step stopped this action.
        if (!stepPart(*inner, innerStarted_, left)) return;
        // An action that takes no time runs once a frame, not forever.
        if (period <= 0 || left <= 0) return;
        // With a 0.5 s period, 1.7 s left becomes 0.2 s: three whole runs are skipped and the next
        // starts 0.2 s in.
        if (left >= period) left = std::fmod(left, period);
    }
}

void RepeatForever::stop() {
    stopPart(*inner_, innerStarted_);
    CompositeAction::stop();
}

}  // namespace engine

#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {

// Durations come in as float: 0.1f is a little more than a tenth, and six
// frames of 1/60 s must still end it. The slack is far below any frame.
double slackFor(double duration) { return 1e-6 * std::max(1.0, duration); }

}  // namespace

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

void ActionInterval::step(double dt) {
    if (done_) return;
    if (dt > 0) elapsed_ += dt;
    const double duration = getDuration();
    if (elapsed_ >= duration - slackFor(duration)) {
        done_ = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration));
}

bool ActionInterval::isDone() const { return done_; }

double ActionInterval::getLeftoverTime() const {
    return done_ ? std::max(0.0, elapsed_ - getDuration()) : 0.0;
}

}  // namespace engine

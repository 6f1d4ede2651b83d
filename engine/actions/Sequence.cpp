/*
 * Plays its parts in order, with index_ marking the current one and currentStarted_ telling
 * whether it is running. Each part starts only when its turn comes, so it reads the state its
 * predecessor left.
 */
#include "engine/actions/Sequence.h"

#include <utility>

namespace engine {

namespace {

float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double total = 0;
    for (const auto& a : actions) total += a->getDuration();
    return static_cast<float>(total);
}

}  // namespace

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    leaveOutNullParts(actions, "sequence");
    // Summed before the list is moved away below.
    const float duration = totalDuration(actions);
    return RefPtr<Sequence>::adopt(new Sequence(std::move(actions), duration));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : CompositeAction(duration), actions_(std::move(actions)) {}

void Sequence::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
}

void Sequence::step(double dt) {
    if (isDone() || !target_) return;
    double left = dt > 0 ? dt : 0.0;
    while (index_ < actions_.size()) {
        // Held: a call-function may stop this sequence and drop its actions.
        RefPtr<FiniteTimeAction> current = actions_[index_];
        // With parts of 0.3 s and 0.5 s, a first step of 0.4 s ends the first and gives the second
        // 0.1 s.
        if (!stepPart(*current, currentStarted_, left)) return;
        ++index_;
    }
    // An empty sequence gets here on its first step, with all the time left over.
    finish(left);
}

void Sequence::stop() {
    // Only the current part can be running; once all have finished, index_ is past the end.
    if (index_ < actions_.size()) stopPart(*actions_[index_], currentStarted_);
    CompositeAction::stop();
}

}  // namespace engine

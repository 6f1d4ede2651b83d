#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double total = 0;
    for (const auto& a : actions) total += a->getDuration();
    return static_cast<float>(total);
}

}  // namespace

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    const auto before = actions.size();
    actions.erase(std::remove(actions.begin(), actions.end(), RefPtr<FiniteTimeAction>()),
                  actions.end());
    if (actions.size() != before) Log::print("Warning: a sequence leaves out a null action");
    const float duration = totalDuration(actions);
    return RefPtr<Sequence>::adopt(new Sequence(std::move(actions), duration));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
    done_ = false;
    leftover_ = 0.0;
}

void Sequence::step(double dt) {
    if (done_ || !target_) return;
    double left = dt > 0 ? dt : 0.0;
    while (index_ < actions_.size()) {
        // Held: a call-function may stop this sequence and drop its actions.
        RefPtr<FiniteTimeAction> current = actions_[index_];
        if (!currentStarted_) {
            current->startWithTarget(target_);
            currentStarted_ = true;
        }
        current->step(left);
        if (!target_) return;  // stopped from inside the step
        if (!current->isDone()) return;
        left = current->getLeftoverTime();
        current->stop();
        currentStarted_ = false;
        ++index_;
    }
    done_ = true;
    leftover_ = left;
}

void Sequence::stop() {
    if (currentStarted_ && index_ < actions_.size()) {
        currentStarted_ = false;
        actions_[index_]->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine

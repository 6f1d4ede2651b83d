/*
 * Starts every part at once and gives each the full step, unlike a sequence, which passes on what
 * remains. finished_ records which parts have already been stopped, so step and stop both pass
 * over them. The spawn finishes in the step where no part is still going.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <utility>

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    leaveOutNullParts(actions, "spawn");
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return RefPtr<Spawn>::adopt(new Spawn(std::move(actions), longest));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : CompositeAction(duration), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::step(double dt) {
    if (isDone() || !target_) return;
    bool all = true;
    // Parts of 0.3 s and 0.5 s stepped by 0.6 s leave 0.3 s and 0.1 s, so the spawn leaves 0.1 s.
    // With no parts, the whole step stays left over.
    double leftover = dt > 0 ? dt : 0.0;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        a->step(dt);
        if (!target_) return;  // stopped from inside the step
        if (a->isDone()) {
            finished_[i] = true;
            // The last to finish decides what is left of this step.
            leftover = std::min(leftover, a->getLeftoverTime());
            a->stop();
        } else {
            all = false;
        }
    }
    if (all) finish(leftover);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // finished_ is empty until the first start, so stopping earlier touches no part.
        if (i < finished_.size() && !finished_[i]) {
            // Marked before the part stops, so a nested stop skips it.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    CompositeAction::stop();
}

}  // namespace engine

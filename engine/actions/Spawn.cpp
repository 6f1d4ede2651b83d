#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    const auto before = actions.size();
    actions.erase(std::remove(actions.begin(), actions.end(), RefPtr<FiniteTimeAction>()),
                  actions.end());
    if (actions.size() != before) Log::print("Warning: a spawn leaves out a null action");
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return RefPtr<Spawn>::adopt(new Spawn(std::move(actions), longest));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
    done_ = false;
    leftover_ = 0.0;
}

void Spawn::step(double dt) {
    if (done_ || !target_) return;
    bool all = true;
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
    if (all) {
        done_ = true;
        leftover_ = leftover;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

}  // namespace engine

#pragma once

#include <vector>

#include "engine/actions/CompositeAction.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions one after the other. Each starts from the state the one
// before left, and in the same frame with the time that one did not use,
// so a sequence takes exactly the sum of its durations.
class Sequence : public CompositeAction {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine

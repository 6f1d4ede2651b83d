#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions one after the other. Each starts from the state the one
// before left, and in the same frame with the time that one did not use,
// so a sequence takes exactly the sum of its durations.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    bool isDone() const override { return done_; }
    double getLeftoverTime() const override { return done_ ? leftover_ : 0.0; }

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
    bool done_ = false;
    double leftover_ = 0.0;
};

}  // namespace engine

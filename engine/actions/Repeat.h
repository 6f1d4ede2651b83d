#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action a number of times in a row, each run starting in the same
// frame with the time the one before did not use.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    bool isDone() const override { return done_; }
    double getLeftoverTime() const override { return done_ ? leftover_ : 0.0; }

private:
    Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool innerStarted_ = false;
    bool done_ = false;
    double leftover_ = 0.0;
};

}  // namespace engine

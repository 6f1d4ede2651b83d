#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action a number of times in a row, each run starting in the same
// frame with the time the one before did not use.
class Repeat : public CompositeAction {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;

private:
    Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool innerStarted_ = false;
};

}  // namespace engine

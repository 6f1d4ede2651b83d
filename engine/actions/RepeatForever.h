#pragma once

#include "engine/actions/CompositeAction.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action again and again until it is stopped (it is never done).
// Each run starts with the time the one before did not use; when one frame
// holds several whole runs (the app was away), the runs it skipped over are
// dropped, as the scheduler drops the ticks a long frame skipped.
class RepeatForever : public CompositeAction {
public:
    static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;

private:
    explicit RepeatForever(const RefPtr<FiniteTimeAction>& action)
        : CompositeAction(0.0f), inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
    bool innerStarted_ = false;
};

}  // namespace engine

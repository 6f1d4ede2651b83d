#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that happens at once: its first step applies it, and the whole
// step's time is left over for what follows it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    double getLeftoverTime() const override { return done_ ? leftover_ : 0.0; }

protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}

private:
    bool done_ = false;
    double leftover_ = 0.0;
};

}  // namespace engine

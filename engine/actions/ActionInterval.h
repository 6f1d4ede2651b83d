#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration: each step turns the time elapsed into
// progress 0..1 for update(). It ends at the first step at which the whole
// duration has elapsed, with update(1) exactly, so the end value is exact
// however many frames it took.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double getLeftoverTime() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

}  // namespace engine

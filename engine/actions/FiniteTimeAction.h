#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with an end: a duration in seconds (0 for an instant one). What a
// sequence and a repeat are made of.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // How far the last step went past the end: the time a sequence hands on
    // to its next action within the same frame. 0 while not done.
    virtual double getLeftoverTime() const = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0.0f) {}

private:
    float duration_;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// An action made of other actions (a sequence, a spawn, a repeat). It is done
// when its parts say so, not by its own clock, and then hands on the time the
// last part did not use.
class CompositeAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double getLeftoverTime() const override { return done_ ? leftover_ : 0.0; }

protected:
    explicit CompositeAction(float duration) : ActionInterval(duration) {}

    // Drops the null parts, with a warning that names the kind of action.
    static void leaveOutNullParts(std::vector<RefPtr<FiniteTimeAction>>& parts, const char* kind);

    // Steps a part by `left` seconds, starting it first when `started` is
    // false. true when the part finished within the step: it is stopped again
    // and `left` is the time it did not use. false while it goes on, or when
    // the step stopped this action (a call-function may).
    bool stepPart(FiniteTimeAction& part, bool& started, double& left);
    static void stopPart(FiniteTimeAction& part, bool& started);

    void finish(double leftover) {
        done_ = true;
        leftover_ = leftover;
    }

private:
    bool done_ = false;
    double leftover_ = 0.0;
};

}  // namespace engine

/*
 * Lends composite actions the handling of a single part. stepPart starts a part lazily, runs it
 * and hands back unused time through `left`; stopPart ends one cut short. Both rely on the
 * caller's `started` flag, which is true only between a part's start and its stop.
 */
#include "engine/actions/CompositeAction.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void CompositeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = false;
    leftover_ = 0.0;
}

void CompositeAction::leaveOutNullParts(std::vector<RefPtr<FiniteTimeAction>>& parts,
                                        const char* kind) {
    const auto before = parts.size();
    parts.erase(std::remove(parts.begin(), parts.end(), RefPtr<FiniteTimeAction>()), parts.end());
    if (parts.size() != before) Log::print("Warning: a %s leaves out a null action", kind);
}

bool CompositeAction::stepPart(FiniteTimeAction& part, bool& started, double& left) {
    if (!started) {
        part.startWithTarget(target_);
        started = true;
    }
    part.step(left);
    // The step may have stopped this action, which clears the target; the part is then left alone.
    if (!target_) return false;
    if (!part.isDone()) return false;
    left = part.getLeftoverTime();
    part.stop();
    started = false;
    return true;
}

void CompositeAction::stopPart(FiniteTimeAction& part, bool& started) {
    if (!started) return;
    // Cleared before the stop, so a nested call returns at once.
    started = false;
    part.stop();
}

}  // namespace engine

#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over the frame loop's time. The action
// manager starts it on its target, steps it once a frame while the target is
// in the running scene, and stops it when it is done or taken off. An action
// runs on one target at a time.
class Action : public Ref {
public:
    // Any tag: stopActionByTag and getActionByTag find actions by it.
    static constexpr int kInvalidTag = -1;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The node it runs on; nullptr before it starts and after it stops.
    Node* getTarget() const { return target_; }

    // Takes the target's present state as the starting point.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Ends the action where it stands (an action that must restore something,
    // such as a blink's visibility, does so here).
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Moves the action on by dt seconds of frame time.
    virtual void step(double dt) = 0;
    // Applies progress t, 0 at the start and exactly 1 at the end.
    virtual void update(float t) { (void)t; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace engine

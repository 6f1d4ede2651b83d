#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// The base of everything in the scene graph. Scheduling through a node uses
// the frame loop's scheduler with the node as target, and a node's timers go
// away with it.
class Node : public Ref {
public:
    Node() = default;
    ~Node() override;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

private:
    int tag_ = -1;
};

}  // namespace engine

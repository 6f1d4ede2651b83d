#include "engine/scene/Node.h"

#include "engine/scene/NodeContext.h"
#include "engine/time/Scheduler.h"

namespace engine {

Node::~Node() { unscheduleAllCallbacks(); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    NodeContext::scheduler().schedule(std::move(callback), this, interval, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    NodeContext::scheduler().scheduleOnce(std::move(callback), this, delay, key);
}

void Node::unschedule(const std::string& key) {
    NodeContext::scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return NodeContext::scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    NodeContext::scheduler().unscheduleAllForTarget(this);
}

}  // namespace engine

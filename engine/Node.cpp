/*
 * Forwards a node's timer calls to the Director's scheduler with the node itself as target, so
 * equal keys on different nodes stay separate timers.
 */
#include "engine/Node.h"

#include "engine/Director.h"

namespace engine {

// The scheduler holds only a bare pointer to the node, so its timers are marked removed before
// that pointer dangles.
Node::~Node() { unscheduleAllCallbacks(); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance().getScheduler().scheduleOnce(std::move(callback), this, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

}  // namespace engine

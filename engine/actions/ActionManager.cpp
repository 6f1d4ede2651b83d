#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameClock.h"

namespace engine {
namespace {

InstanceSlot<ActionManager> g_instance("ActionManager");

}  // namespace

ActionManager& ActionManager::getInstance() { return g_instance.get(); }

void ActionManager::setInstance(ActionManager* instance) { g_instance.set(instance); }

ActionManager::ActionManager() { NodeContext::addWatcher(this); }

ActionManager::~ActionManager() { NodeContext::removeWatcher(this); }

Action* ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        Log::print("Warning: cannot run a null action or run an action on nothing");
        return nullptr;
    }
    for (const Entry& e : entries_) {
        if (!e.removed && e.action.get() == action) {
            Log::print("Warning: an action runs on one node at a time; it is not run again");
            return nullptr;
        }
    }
    Entry entry;
    entry.action = RefPtr<Action>(action);
    entry.target = target;
    entry.addedAt = FrameClock::shared().now();
    entries_.push_back(std::move(entry));
    return action;
}

void ActionManager::removeEntry(Entry& entry, bool stop) {
    if (entry.removed) return;
    entry.removed = true;
    needsCompact_ = true;
    // Moved out first: stop() may run code that adds or removes actions.
    RefPtr<Action> action = entry.action;
    if (stop && entry.started) action->stop();
    if (!updating_) compact();
}

void ActionManager::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

void ActionManager::removeAction(Action* action, const Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.removed && e.action.get() == action && (!target || e.target == target)) {
            removeEntry(entries_[i], true);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            removeEntry(e, true);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // By index: stopping an action may add entries and move the vector. No
    // compacting until the walk is over, or the entry after a removed one
    // would slide under the index and be skipped (a node with two actions
    // kept one of them).
    const bool wasUpdating = updating_;
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].target == target) removeEntry(entries_[i], true);
    }
    updating_ = wasUpdating;
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    const bool wasUpdating = updating_;
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) removeEntry(entries_[i], true);
    updating_ = wasUpdating;
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [target](const Entry& e) { return !e.removed && e.target == target; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

bool ActionManager::update(double dt) {
    if (entries_.empty()) return false;
    const double now = FrameClock::shared().now();
    bool ran = false;
    updating_ = true;
    // Actions added while this runs wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning()) continue;
        // Added during this frame (by a timer or by another action): its time
        // starts now, so its first step is the next frame.
        if (!entries_[i].started && entries_[i].addedAt >= now) continue;
        // Both stay alive through the step, whatever the step removes.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> action = entries_[i].action;
        if (!entries_[i].started) {
            entries_[i].started = true;
            action->startWithTarget(target);
        }
        action->step(dt);
        ran = true;
        if (action->isDone() && !entries_[i].removed) removeEntry(entries_[i], true);
    }
    updating_ = false;
    compact();
    return ran;
}

void ActionManager::nodeCleanedUp(Node& node) { removeAllActionsFromTarget(&node); }

void ActionManager::nodeDestroyed(Node& node) {
    // No stop: the node is going, there is nothing left to restore.
    for (Entry& e : entries_) {
        if (!e.removed && e.target == &node) {
            e.removed = true;
            needsCompact_ = true;
        }
    }
    if (!updating_) compact();
}

}  // namespace engine

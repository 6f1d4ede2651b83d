#pragma once

#include <vector>

#include "engine/base/Size.h"

namespace engine {

class Node;
class RenderView;
class Scheduler;

// Something above the scene graph that keeps per-node state (actions, input
// listeners) and must drop it when a node is cleaned up or destroyed. The
// scene graph calls it without knowing what it is, so the layers stay in
// order: the action and input folders sit above this one.
class NodeWatcher {
public:
    virtual ~NodeWatcher() = default;
    // The node's subtree is being cleaned up (this node only; the scene graph
    // calls it once per node).
    virtual void nodeCleanedUp(Node& node) = 0;
    // The node is being destroyed: forget every pointer to it.
    virtual void nodeDestroyed(Node& node) = 0;
};

// What a node needs of the loop that runs it: the scheduler for its timers,
// the flag that asks for the next frame to be drawn, the window size in
// design points, and the watchers that keep per-node state. The engine
// context owns one and the scheduler it points to, which the frame loop
// drives, so a node made before the loop (a helper singleton) schedules on
// the same timers, and the scene graph never reaches up to the loop's class.
struct NodeContext {
    bool needsRedraw = true;
    // Moves on whenever the drawing order or the set of shown nodes may have
    // changed (a child added or removed, a new z, visibility, a node joining
    // or leaving the running scene): what sorts by drawing order keeps its
    // sort until it moves.
    unsigned long treeVersion = 0;
    // The view the frame loop draws into; it owns the design size. Set by the
    // loop, which always has one.
    const RenderView* renderView = nullptr;
    // The timers of the run; set by the engine context.
    Scheduler* timers = nullptr;

    // The live engine context's.
    static NodeContext& current();
    // nullptr with no engine context: a node that outlives the run has
    // nothing left to detach from.
    static NodeContext* find();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(NodeContext* instance);
    static Scheduler& scheduler();
    // Something visible changed: the next frame draws.
    static void markDirty() { current().needsRedraw = true; }
    static void treeChanged() { ++current().treeVersion; }
    // The window in design points (640x960 before a view is attached).
    static Size winSize();

    static void addWatcher(NodeWatcher* watcher);
    static void removeWatcher(NodeWatcher* watcher);
    static void notifyCleanup(Node& node);
    static void notifyDestroyed(Node& node);

private:
    std::vector<NodeWatcher*> watchers_;
};

}  // namespace engine

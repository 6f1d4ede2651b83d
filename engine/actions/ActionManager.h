#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/NodeContext.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node: the program's one, stepped by the frame
// loop right after the scheduler. An action runs only while its target is in
// the running scene; before that it waits, and its starting state is taken
// when it first runs. Actions run in the order they were added; one added
// during a frame first runs in the next frame, with that frame's time.
class ActionManager : public NodeWatcher {
public:
    // The live engine context's.
    static ActionManager& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(ActionManager* instance);

    // Watches the scene graph of the live engine context while it lives.
    ActionManager();
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Returns the action; nullptr (with a log line) for a null action or
    // target, or an action that already runs.
    Action* addAction(Action* action, Node* target);
    // With a target, only when the action runs on it.
    void removeAction(Action* action, const Node* target = nullptr);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    // Actions of the target not yet done, waiting ones included.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    // Steps every action whose target is running. Returns whether any ran,
    // which is a change the frame must draw.
    bool update(double dt);

    void nodeCleanedUp(Node& node) override;
    void nodeDestroyed(Node& node) override;

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        double addedAt = 0.0;  // frame time when it was added
        bool started = false;
        bool removed = false;
    };
    void removeEntry(Entry& entry, bool stop);
    void compact();

    std::vector<Entry> entries_;
    // While set, removed entries stay in place: an update or a walk over
    // the entries is going on.
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine

// The action half of Node: it lives with the actions so that the scene graph
// does not depend on the folder above it.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {

Action* Node::runAction(Action* action) {
    return ActionManager::getInstance().addAction(action, this);
}

void Node::stopAllActions() { ActionManager::getInstance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { ActionManager::getInstance().removeAction(action, this); }

void Node::stopActionByTag(int tag) { ActionManager::getInstance().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return ActionManager::getInstance().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().getNumberOfRunningActionsInTarget(this);
}

}  // namespace engine

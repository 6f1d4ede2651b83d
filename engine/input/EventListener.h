#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that wants events of one kind. Registered with the event
// dispatcher either at a node (asked in the node's drawing order, only while
// the node is in the running scene, and removed when the node is cleaned up
// or goes) or at a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Acceleration };

    Type getType() const { return type_; }
    // A disabled listener is skipped; it stays registered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node it is attached to; nullptr at a fixed priority or unregistered.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

}  // namespace engine

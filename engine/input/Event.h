#pragma once

namespace engine {

class Node;

// What a listener is told about the event it is handed, besides the event's
// own data: its kind, the node of the listener being called, and a way to
// keep the event from the listeners after this one.
class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration };

    explicit Event(Type type) : type_(type) {}

    Type getType() const { return type_; }
    // The node the called listener is attached to; nullptr for a listener
    // at a fixed priority.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine

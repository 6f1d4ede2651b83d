#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/CallbackList.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/input/Acceleration.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/NodeContext.h"

namespace engine {

class Event;
class Node;
class Touch;

// Hands the host's input to the listeners. Order: fixed priorities below
// zero (lowest first), then the listeners at nodes with the node drawn
// above asked first, then fixed priorities above zero. A listener at a node
// hears nothing while the node is off the running scene and, for touches,
// while it or a parent is hidden. Listeners and nodes may be added and
// removed from inside a handler: one removed hears nothing more, one added
// hears the next event.
class EventDispatcher : public NodeWatcher {
public:
    // The live engine context's.
    static EventDispatcher& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(EventDispatcher* instance);

    // Watches the scene graph of the live engine context while it lives.
    EventDispatcher();
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // false (with a log line) for a null or already registered listener, a
    // null node, or the fixed priority 0 (the place of the scene graph).
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    template <typename T>
    bool addEventListenerWithSceneGraphPriority(const RefPtr<T>& listener, Node* node) {
        return addEventListenerWithSceneGraphPriority(static_cast<EventListener*>(listener.get()),
                                                      node);
    }
    template <typename T>
    bool addEventListenerWithFixedPriority(const RefPtr<T>& listener, int fixedPriority) {
        return addEventListenerWithFixedPriority(static_cast<EventListener*>(listener.get()),
                                                 fixedPriority);
    }
    void removeEventListener(EventListener* listener);
    // Only the node's own listeners, not those of its children.
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    std::size_t getListenerCount() const { return listeners_.size(); }

    // --- the host side: locations in design points ---
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    void dispatchAcceleration(const Acceleration& acceleration);

    void nodeCleanedUp(Node& node) override { removeEventListenersForTarget(&node); }
    void nodeDestroyed(Node& node) override { removeEventListenersForTarget(&node); }

private:
    struct Entry {
        RefPtr<EventListener> listener;
    };
    struct TouchState;
    bool add(EventListener* listener, Node* node, int fixedPriority);
    // The listeners of a type in the order they are asked.
    const std::vector<EventListener*>& ordered(EventListener::Type type);
    // Whether a listener may hear an event now.
    static bool canHear(const EventListener& listener, bool mustBeShown);
    void endTouch(int id, const Vec2& location, bool cancelled);
    // Asks each listener of the type that may hear it, in order, through its
    // handler (when set), until one stops the event; call(handler, &event).
    template <typename Listener, typename Handler, typename Call>
    void tellInOrder(EventListener::Type type, Event& event, Handler Listener::*handler,
                     const Call& call);

    CallbackList<Entry> listeners_;
    struct Order {
        unsigned long listenersVersion = ~0ul;
        unsigned long treeVersion = ~0ul;
        std::vector<EventListener*> list;
    };
    Order orders_[3];
    std::map<int, std::unique_ptr<TouchState>> touches_;
};

}  // namespace engine

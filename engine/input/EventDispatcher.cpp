/*
 * Keeps registered listeners in one list and turns each host input into calls on their handlers. A
 * dispatch holds that list, takes the listeners of its type from ordered(), which reuses its
 * result until the list or the node tree changes, and checks each one with canHear just before
 * calling it. Touches go further than keys and acceleration: listeners asked at the start may
 * claim the touch, and its moves and its end reach those claimers alone, found by touch id. A move
 * or an end whose id has no such entry does nothing.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

// One touch that is down, kept in touches_ under its id until it ends or is cancelled. The
// claimers are strong references, so one removed in mid-touch stays in memory, and canHear skips
// it by its cleared flag.
struct EventDispatcher::TouchState {
    Touch touch;
    // Who claimed it when it began, in the order they were asked.
    std::vector<RefPtr<EventListener>> claimers;
};

namespace {

// Numbers every node of the tree in drawing order (children below zero, the
// node, the other children), whether shown or not.
void numberInDrawingOrder(const Node& node, std::unordered_map<const Node*, int>& order,
                          int& next) {
    // The first loop stops at the first child not below zero, so this relies on the children being
    // sorted by local z-order. With leaf children at -1, 0 and 2 and next at 0, the child at -1 is
    // numbered 0, the node 1 and the others 2 and 3.
    const auto& children = node.getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(*children[i], order, next);
    }
    // Only nodes already in the map get a number stored, but each node visited moves the counter
    // on, so stored numbers compare across the whole tree.
    auto found = order.find(&node);
    if (found != order.end()) found->second = next;
    ++next;
    for (; i < children.size(); ++i) numberInDrawingOrder(*children[i], order, next);
}

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

bool shownAlongTheWay(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

InstanceSlot<EventDispatcher> g_instance("EventDispatcher");

}  // namespace

EventDispatcher& EventDispatcher::getInstance() { return g_instance.get(); }

void EventDispatcher::setInstance(EventDispatcher* instance) { g_instance.set(instance); }

// Watching is what brings in nodeCleanedUp and nodeDestroyed. Listeners point to their node
// without owning it, so they have to go when the node does.
EventDispatcher::EventDispatcher() { NodeContext::addWatcher(this); }

EventDispatcher::~EventDispatcher() {
    NodeContext::removeWatcher(this);
    // A listener a node still holds must not think it is registered.
    removeAllEventListeners();
}

bool EventDispatcher::add(EventListener* listener, Node* node, int fixedPriority) {
    if (!listener) {
        Log::print("Warning: cannot add a null event listener");
        return false;
    }
    // A listener has room for one node and one priority, so a second registration would overwrite
    // the first.
    if (listener->registered_) {
        Log::print("Warning: an event listener is registered once; it is not added again");
        return false;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    listeners_.add(Entry{RefPtr<EventListener>(listener)});
    return true;
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        Log::print("Warning: an event listener at scene-graph priority needs a node");
        return false;
    }
    return add(listener, node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    // The sign of a fixed priority decides whether the listener is asked before or after those at
    // nodes, and 0 gives no side.
    if (fixedPriority == 0) {
        Log::print("Warning: fixed priority 0 is the scene graph's; the listener is not added");
        return false;
    }
    return add(listener, nullptr, fixedPriority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // The flag is cleared before the entry goes, because the entry may hold the last reference. A
    // dispatch under way works on its own copy of the order and learns of the removal from this
    // flag.
    listener->registered_ = false;
    listeners_.removeIf([listener](const Entry& e) { return e.listener.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    if (!node) return;
    // Nodes are compared by address alone, so this also works for a node that is being destroyed.
    listeners_.removeIf([node](const Entry& e) {
        if (e.listener->node_ != node) return false;
        e.listener->registered_ = false;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    listeners_.forEach([](Entry& e) { e.listener->registered_ = false; });
    listeners_.clear();
}

const std::vector<EventListener*>& EventDispatcher::ordered(EventListener::Type type) {
    Order& order = orders_[static_cast<int>(type)];
    const unsigned long tree = NodeContext::current().treeVersion;
    // Whether a listener is enabled or its node is shown plays no part in the cached list; canHear
    // looks at that for each event.
    if (order.listenersVersion == listeners_.version() && order.treeVersion == tree) {
        return order.list;
    }
    order.listenersVersion = listeners_.version();
    order.treeVersion = tree;
    order.list.clear();

    std::vector<EventListener*> below, graph, above;
    std::unordered_map<const Node*, int> drawn;
    const Node* root = nullptr;
    listeners_.forEach([&](Entry& e) {
        EventListener* l = e.listener.get();
        if (l->getType() != type) return;
        if (!l->node_) {
            (l->fixedPriority_ < 0 ? below : above).push_back(l);
        } else if (l->node_->isRunning()) {
            // Off the running scene it hears nothing; its place is found again
            // when the tree changes.
            graph.push_back(l);
            // The -1 makes the node known to the numbering walk. A second listener at the same
            // node adds nothing, so the size of drawn counts distinct nodes.
            drawn.emplace(l->node_, -1);
            // One root is enough, as running nodes all belong to the running scene.
            if (!root) root = rootOf(l->node_);
        }
    });
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    // Lowest first on each side, and equal priorities keep their order in the list. Fixed
    // listeners at 5, -1, -10 and 2 are asked as -10, -1, then those at nodes, then 2 and 5.
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    // Drawn last is on top and is asked first; a node's own listeners keep
    // the order they were added in. Listeners all at one node (the main
    // screen alone) keep that order without a walk of the tree.
    if (drawn.size() > 1) {
        int next = 0;
        numberInDrawingOrder(*root, drawn, next);
        std::stable_sort(graph.begin(), graph.end(),
                         [&drawn](const EventListener* a, const EventListener* b) {
                             return drawn[a->node_] > drawn[b->node_];
                         });
    }
    order.list.reserve(below.size() + graph.size() + above.size());
    order.list.insert(order.list.end(), below.begin(), below.end());
    order.list.insert(order.list.end(), graph.begin(), graph.end());
    order.list.insert(order.list.end(), above.begin(), above.end());
    return order.list;
}

// Asked right before each handler and not when the order is built, since an earlier handler may
// have removed or disabled this listener or taken its node off the scene. Only the start of a
// touch passes mustBeShown, so a claimed touch goes on reaching a node that is hidden later.
bool EventDispatcher::canHear(const EventListener& listener, bool mustBeShown) {
    if (!listener.registered_ || !listener.enabled_) return false;
    const Node* node = listener.node_;
    if (!node) return true;
    if (!node->isRunning()) return false;
    return !mustBeShown || shownAlongTheWay(node);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // An unclaimed touch is erased below, so its id may begin again without an end in between.
    if (touches_.count(id)) {
        Log::print("Warning: touch %d began again before it ended; the new start is ignored", id);
        return;
    }
    auto state = std::make_unique<TouchState>(TouchState{Touch(id, location), {}});
    TouchState* touch = state.get();
    touches_.emplace(id, std::move(state));

    // Removed listeners stay in memory until the dispatch is over; a copy of
    // the order, because a handler may change what it would be.
    CallbackList<Entry>::Hold hold(listeners_);
    const std::vector<EventListener*> order = ordered(EventListener::Type::TouchOneByOne);
    Event event(Event::Type::Touch);
    for (EventListener* l : order) {
        if (!canHear(*l, true)) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        if (!listener->onTouchBegan) continue;
        // Both live until the handler returns, whatever it removes.
        RefPtr<EventListener> keepListener(listener);
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        event.setCurrentTarget(listener->getAssociatedNode());
        // Called through a copy, as the handler may replace onTouchBegan while it runs.
        auto began = listener->onTouchBegan;
        const bool claimed = began(&touch->touch, &event);
        // A listener that removed itself in its handler gets no claim even if it returned true,
        // and its swallowing does not count either: the next listener is still asked.
        if (claimed && listener->isRegistered()) {
            touch->claimers.push_back(keepListener);
            if (listener->isSwallowTouches()) break;
        }
        // Stopping ends the asking but leaves the claims made so far in place.
        if (event.isStopped()) break;
    }
    // Nobody wants it: nothing more to tell anyone about it.
    auto it = touches_.find(id);
    if (it != touches_.end() && it->second->claimers.empty()) touches_.erase(it);
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // not down, or nobody claimed it
    TouchState* touch = it->second.get();
    touch->touch.moveTo(location);
    CallbackList<Entry>::Hold hold(listeners_);
    // A copy, because a handler that ends the touch destroys the state holding the original.
    const auto claimers = touch->claimers;
    Event event(Event::Type::Touch);
    for (const auto& l : claimers) {
        // A claimer that is disabled or off the running scene misses this move but keeps its
        // claim, so it hears later ones once it is back.
        if (!canHear(*l, false)) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!listener->onTouchMoved) continue;
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        event.setCurrentTarget(listener->getAssociatedNode());
        auto moved = listener->onTouchMoved;
        moved(&touch->touch, &event);
        if (event.isStopped()) break;
        // A handler may have ended every touch (a reset): stop here.
        if (touches_.find(id) == touches_.end()) return;
    }
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    endTouch(id, location, false);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    endTouch(id, location, true);
}

void EventDispatcher::endTouch(int id, const Vec2& location, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Off the list first: a handler may start a new touch with the same id.
    std::unique_ptr<TouchState> touch = std::move(it->second);
    touches_.erase(it);
    // Set before the handlers run, so they read the final position from the touch.
    touch->touch.moveTo(location);
    CallbackList<Entry>::Hold hold(listeners_);
    Event event(Event::Type::Touch);
    // No copy is needed here: the state now belongs to this call, and handlers cannot reach it
    // through touches_.
    for (const auto& l : touch->claimers) {
        if (!canHear(*l, false)) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        auto handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (!handler) continue;
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        event.setCurrentTarget(listener->getAssociatedNode());
        handler(&touch->touch, &event);
        if (event.isStopped()) break;
    }
}

// The member pointer picks the handler and call supplies its arguments, so keys and acceleration
// share one loop. Listener must be the class that goes with type, because the cast below is
// unchecked.
template <typename Listener, typename Handler, typename Call>
void EventDispatcher::tellInOrder(EventListener::Type type, Event& event,
                                  Handler Listener::*handler, const Call& call) {
    CallbackList<Entry>::Hold hold(listeners_);
    // A copy, since a handler may add or remove listeners and a nested dispatch would then rebuild
    // the cached list. One added meanwhile is not in the copy and waits for the next event.
    const std::vector<EventListener*> order = ordered(type);
    for (EventListener* l : order) {
        if (!canHear(*l, false)) continue;
        auto* listener = static_cast<Listener*>(l);
        if (!(listener->*handler)) continue;
        RefPtr<EventListener> keepListener(listener);
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        event.setCurrentTarget(listener->getAssociatedNode());
        // A copy: the handler may replace itself.
        auto tell = listener->*handler;
        call(tell, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    Event event(Event::Type::Keyboard);
    tellInOrder(EventListener::Type::Keyboard, event, &EventListenerKeyboard::onKeyPressed,
                [key](const auto& handler, Event* e) { handler(key, e); });
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    Event event(Event::Type::Keyboard);
    tellInOrder(EventListener::Type::Keyboard, event, &EventListenerKeyboard::onKeyReleased,
                [key](const auto& handler, Event* e) { handler(key, e); });
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    Event event(Event::Type::Acceleration);
    tellInOrder(EventListener::Type::Acceleration, event,
                &EventListenerAcceleration::onAccelerationEvent,
                [&acceleration](const auto& handler, Event* e) {
                    Acceleration copy = acceleration;  // each listener gets the reading as it came
                    handler(&copy, e);
                });
}

}  // namespace engine

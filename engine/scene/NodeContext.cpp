/*
 * Gives the scene graph static access to the live context's timers, window size and watchers. The
 * context is looked up in a slot that setInstance fills; current() is for callers that need one,
 * find() for those that can do without.
 */
#include "engine/scene/NodeContext.h"

#include <algorithm>

#include "engine/base/InstanceSlot.h"
#include "engine/render/RenderView.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {

InstanceSlot<NodeContext> g_instance("NodeContext");

}  // namespace

NodeContext& NodeContext::current() { return g_instance.get(); }

NodeContext* NodeContext::find() { return g_instance.find(); }

void NodeContext::setInstance(NodeContext* instance) { g_instance.set(instance); }

Scheduler& NodeContext::scheduler() {
    NodeContext& context = current();
    // A context without timers is reported here, before the null pointer would be used.
    if (!context.timers) InstanceSlotBase::failWithoutContext("Scheduler");
    return *context.timers;
}

Size NodeContext::winSize() {
    const RenderView* view = current().renderView;
    return view ? view->getDesignResolutionSize() : Size(640, 960);
}

void NodeContext::addWatcher(NodeWatcher* watcher) {
    auto& w = current().watchers_;
    // Null and repeated watchers are ignored, so each is told once per event.
    if (watcher && std::find(w.begin(), w.end(), watcher) == w.end()) w.push_back(watcher);
}

void NodeContext::removeWatcher(NodeWatcher* watcher) {
    auto& w = current().watchers_;
    w.erase(std::remove(w.begin(), w.end(), watcher), w.end());
}

void NodeContext::notifyCleanup(Node& node) {
    // Runs over the list itself, so a watcher must not add or remove watchers from inside the
    // call; the same holds for notifyDestroyed.
    for (NodeWatcher* w : current().watchers_) w->nodeCleanedUp(node);
}

void NodeContext::notifyDestroyed(Node& node) {
    for (NodeWatcher* w : current().watchers_) w->nodeDestroyed(node);
}

}  // namespace engine

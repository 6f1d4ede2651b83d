#include "engine/scene/NodeContext.h"

#include <algorithm>

#include "engine/render/RenderView.h"
#include "engine/time/Scheduler.h"

namespace engine {

NodeContext& NodeContext::current() {
    static NodeContext context;
    return context;
}

Scheduler& NodeContext::scheduler() {
    static Scheduler scheduler;
    return scheduler;
}

Size NodeContext::winSize() {
    const RenderView* view = current().renderView;
    return view ? view->getDesignResolutionSize() : Size(640, 960);
}

void NodeContext::addWatcher(NodeWatcher* watcher) {
    auto& w = current().watchers_;
    if (watcher && std::find(w.begin(), w.end(), watcher) == w.end()) w.push_back(watcher);
}

void NodeContext::removeWatcher(NodeWatcher* watcher) {
    auto& w = current().watchers_;
    w.erase(std::remove(w.begin(), w.end(), watcher), w.end());
}

void NodeContext::notifyCleanup(Node& node) {
    for (NodeWatcher* w : current().watchers_) w->nodeCleanedUp(node);
}

void NodeContext::notifyDestroyed(Node& node) {
    for (NodeWatcher* w : current().watchers_) w->nodeDestroyed(node);
}

}  // namespace engine

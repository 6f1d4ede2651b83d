/*
 * Keeps observers in one list and, on a post, runs those whose name matches. An observer is known
 * by its target pointer and name together, and the pointer is only compared, never dereferenced.
 * The post hook runs before the observers, and also for names nobody observes.
 */
#include "engine/time/NotificationCenter.h"

#include "engine/base/InstanceSlot.h"

namespace engine {
namespace {

InstanceSlot<NotificationCenter> g_instance("NotificationCenter");

}  // namespace

NotificationCenter& NotificationCenter::getInstance() { return g_instance.get(); }

void NotificationCenter::setInstance(NotificationCenter* instance) { g_instance.set(instance); }

bool NotificationCenter::hasInstance() { return g_instance.find() != nullptr; }

void NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    // There is no search for an existing pair, so adding the same target and name twice makes two
    // entries.
    observers_.add(Observer{target, name, std::move(callback)});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    observers_.removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* target) {
    observers_.removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, const Value& object) {
    if (postHook_) postHook_(name, object);
    observers_.forEach([&](Observer& o) {
        if (o.name != name || !o.callback) return;
        // A copy: the observer may remove itself, or replace its callback.
        Callback cb = o.callback;
        cb(object);
    });
}

int NotificationCenter::getObserverCount(const std::string& name) const {
    return static_cast<int>(observers_.countIf([&](const Observer& o) { return o.name == name; }));
}

}  // namespace engine

#include "engine/time/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->name = name;
    o->callback = std::move(callback);
    observers_.push_back(std::move(o));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto& o : observers_) {
        if (o->target == target && o->name == name) o->removed = true;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                     observers_.end());
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (auto& o : observers_) {
        if (o->target == target) o->removed = true;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                     observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, const Value& object) {
    if (postHook_) postHook_(name, object);
    // A snapshot keeps the iteration valid while observers change the list;
    // the shared flag tells which ones went away meanwhile.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        if (o->name == name) snapshot.push_back(o);
    }
    for (const auto& o : snapshot) {
        if (!o->removed && o->callback) o->callback(object);
    }
}

int NotificationCenter::getObserverCount(const std::string& name) const {
    int n = 0;
    for (const auto& o : observers_) {
        if (o->name == name) ++n;
    }
    return n;
}

}  // namespace engine

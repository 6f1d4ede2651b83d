#pragma once

#include <functional>
#include <string>

#include "engine/base/CallbackList.h"
#include "engine/base/Value.h"

namespace engine {

// Named notifications on the UI thread. Posting is synchronous: observers
// run inside the post, in registration order. Observers removed during a post
// are skipped from then on; those added during a post wait for the next one.
class NotificationCenter {
public:
    using Callback = std::function<void(const Value& object)>;

    // The live engine context's.
    static NotificationCenter& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(NotificationCenter* instance);
    // Whether an engine context is live (a caller that may come before one).
    static bool hasInstance();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    void postNotification(const std::string& name, const Value& object = Value());

    int getObserverCount(const std::string& name) const;

    // Tests and the frame-loop hook can watch every post (name order record).
    using PostHook = std::function<void(const std::string& name, const Value& object)>;
    void setPostHook(PostHook hook) { postHook_ = std::move(hook); }

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
    };
    CallbackList<Observer> observers_;
    PostHook postHook_;
};

}  // namespace engine

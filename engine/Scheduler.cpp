/*
 * Keeps a list of timers identified by target and key, and a queue of functions to run on the
 * updating thread. Each update() first drains the queue, then advances the timers and fires those
 * that are due, and last erases the removed ones. Unscheduling only sets a flag, which update()
 * checks before it touches a timer. The mutex guards the queue alone, so timer calls belong on the
 * thread that runs update().
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Frame deltas are sums of binary fractions such as 1/60; without a little
// slack a due time of exactly 0.1 s would slip to the next frame.
constexpr double kSlack = 1e-6;
}  // namespace

std::shared_ptr<Scheduler::Timer> Scheduler::find(const std::string& key,
                                                  const void* target) const {
    for (const auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) return t;
    }
    return nullptr;
}

void Scheduler::add(Callback callback, const void* target, float interval, const std::string& key,
                    bool once) {
    // Scheduling a live key again changes the timer in place and keeps its elapsed time: 0.4 s
    // into a wait, a new interval of 0.5 leaves 0.1 s.
    if (auto existing = find(key, target)) {
        existing->interval = std::max(0.0f, interval);
        existing->callback = std::move(callback);
        existing->once = once;
        return;
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.0f, interval);
    t->once = once;
    timers_.push_back(std::move(t));
}

void Scheduler::schedule(Callback callback, const void* target, float interval,
                         const std::string& key) {
    add(std::move(callback), target, interval, key, false);
}

void Scheduler::scheduleOnce(Callback callback, const void* target, float delay,
                             const std::string& key) {
    add(std::move(callback), target, delay, key, true);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_) {
        if (t->target == target && t->key == key) t->removed = true;
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->removed = true;
    }
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->removed = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(key, target) != nullptr;
}

void Scheduler::performFunctionInUIThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.push_back(std::move(function));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(functionsMutex_);
        // Swapping under the lock lets the functions run unlocked, so one may queue another
        // without deadlock; that one runs in the next update.
        functions.swap(functions_);
    }
    for (auto& f : functions) f();

    // Timers added by a callback start counting from the next update.
    std::vector<std::shared_ptr<Timer>> snapshot = timers_;
    for (const auto& t : snapshot) {
        // An earlier callback in this same pass may have removed this timer.
        if (t->removed) continue;
        t->elapsed += dt;
        t->sinceLastFire += dt;
        if (t->elapsed + kSlack < t->interval) continue;
        if (t->once) {
            // Marked before the callback runs, so scheduling the same key from inside it adds a
            // fresh timer.
            t->removed = true;
        } else if (t->interval > 0.0) {
            t->elapsed -= t->interval;
            // After a long stall, skip the missed grid points instead of
            // firing a burst.
            if (t->elapsed + kSlack >= t->interval) {
                // With interval 0.1 and a step of 0.35, 0.25 is left after the subtraction above;
                // two more intervals are dropped, leaving 0.05 and a single call that receives
                // 0.35.
                t->elapsed = t->elapsed - t->interval * static_cast<long>((t->elapsed + kSlack) / t->interval);
            }
        } else {
            t->elapsed = 0.0;
        }
        float since = static_cast<float>(t->sinceLastFire);
        t->sinceLastFire = 0.0;
        Callback cb = t->callback;  // the callback may reschedule itself
        if (cb) cb(since);
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return t->removed; }),
                  timers_.end());
}

}  // namespace engine

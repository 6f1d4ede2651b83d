#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/CallbackList.h"

namespace engine {

// Timers driven by the frame loop's delta time, never by the wall clock.
// A repeating timer first fires one interval after it was scheduled and then
// on a fixed grid of intervals, at the first update at or after each grid
// point; each update fires a timer at most once, and grid points a long frame
// skipped over are dropped rather than fired in a burst.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // Repeating tick under (target, key). Scheduling a key that is already
    // scheduled as a repeating tick takes over that timer: the callback and
    // interval are replaced and its phase is kept, so at most one timer per
    // key is ever live.
    void schedule(Callback callback, const void* target, float interval, const std::string& key);
    // One-shot callback after delay seconds (0 = the next update). Asking
    // again for a live key replaces it and counts the delay from now.
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Timers scheduled while an update runs (by a tick or by a function handed
    // over from another thread) start counting at the next update.
    void update(float dt);

    // Seconds of frame time until the next timer is due: 0 when one is due
    // or a handed-over function waits, negative when nothing is scheduled.
    // A window host sleeps this long when nothing is drawn.
    double secondsUntilNextTimer();

    // Hands a function to the UI thread from any thread; it runs at the start
    // of the next update.
    void performFunctionInUIThread(std::function<void()> function);

private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed = 0.0;
        double sinceLastFire = 0.0;
        bool once = false;
    };
    Timer* find(const std::string& key, const void* target);
    void add(Callback callback, const void* target, float interval, const std::string& key,
             bool once);

    CallbackList<Timer> timers_;
    std::mutex functionsMutex_;
    std::vector<std::function<void()>> functions_;
};

}  // namespace engine

#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Frame deltas and intervals arrive as floats (1/60 and 0.1 are not exact),
// so a due time that falls on a frame may be missed by a few ulps. The slack
// covers that rounding, which grows with the interval, and stays far below a
// frame.
double slackFor(double interval) { return 1e-6 * (1.0 + interval); }

}  // namespace

Scheduler::Timer* Scheduler::find(const std::string& key, const void* target) {
    return timers_.findIf([&](const Timer& t) { return t.target == target && t.key == key; });
}

void Scheduler::add(Callback callback, const void* target, float interval, const std::string& key,
                    bool once) {
    const double seconds = std::max(0.0, static_cast<double>(interval));
    if (auto existing = find(key, target)) {
        // A repeating tick asked for again keeps its grid (the voice player
        // takes over a tick that is still scheduled); a one-shot delay counts
        // from the new request.
        if (once || existing->once) {
            existing->elapsed = 0.0;
            existing->sinceLastFire = 0.0;
        }
        existing->interval = seconds;
        existing->callback = std::move(callback);
        existing->once = once;
        return;
    }
    Timer t;
    t.target = target;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = seconds;
    t.once = once;
    timers_.add(std::move(t));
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
    timers_.removeIf([&](const Timer& t) { return t.target == target && t.key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    timers_.removeIf([&](const Timer& t) { return t.target == target; });
}

void Scheduler::unscheduleAll() { timers_.clear(); }

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return timers_.findIf([&](const Timer& t) { return t.target == target && t.key == key; }) !=
           nullptr;
}

double Scheduler::secondsUntilNextTimer() {
    {
        std::lock_guard<std::mutex> lock(functionsMutex_);
        if (!functions_.empty()) return 0.0;
    }
    double next = -1.0;
    timers_.forEach([&next](Timer& t) {
        const double left = std::max(0.0, t.interval - t.elapsed);
        if (next < 0.0 || left < next) next = left;
    });
    return next;
}

void Scheduler::performFunctionInUIThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.push_back(std::move(function));
}

void Scheduler::update(float dt) {
    // Only the timers that exist now take part in this update, not those
    // the handed-over functions are about to schedule.
    const auto last = timers_.lastId();

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(functionsMutex_);
        functions.swap(functions_);
    }
    for (auto& f : functions) f();

    timers_.forEachUpTo(last, [&](Timer& t) {
        t.elapsed += dt;
        t.sinceLastFire += dt;
        const double slack = slackFor(t.interval);
        if (t.elapsed + slack < t.interval) return;
        if (t.once) {
            // Off the list before it runs, so it can schedule its key again.
            Callback cb = std::move(t.callback);
            const auto since = static_cast<float>(t.sinceLastFire);
            timers_.removeIf([&t](const Timer& other) { return &other == &t; });
            if (cb) cb(since);
            return;
        }
        if (t.interval > 0.0) {
            // Back onto the grid: keep the part of the last frame past the
            // grid point, and drop the points a long frame skipped over.
            t.elapsed -= t.interval * std::floor((t.elapsed + slack) / t.interval);
            // What is left within the slack is rounding, not phase; keeping it
            // would let it pile up over a long run until a tick slips a frame.
            if (std::fabs(t.elapsed) <= slack) t.elapsed = 0.0;
        } else {
            t.elapsed = 0.0;
        }
        const auto since = static_cast<float>(t.sinceLastFire);
        t.sinceLastFire = 0.0;
        Callback cb = t.callback;  // the callback may replace itself
        if (cb) cb(since);
    });
}

}  // namespace engine

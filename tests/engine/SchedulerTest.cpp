/*
 * Drives the scheduler with made-up time steps and checks on which update each callback runs. The
 * fixture's frame counter goes up just before every update, and recording callbacks copy it into
 * vectors, so a timer's history becomes a list of frame numbers to compare with exact
 * expectations. A parameterised suite does the same over long runs, with due frames worked out in
 * integers. The remaining tests cover replacing and removing timers from inside callbacks, keys
 * that belong to a target, functions posted from other threads, and how long a host may sleep.
 */
#include "engine/time/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Scheduler;

// A scheduler stepped by hand at a fixed frame rate; `frame` is the number of
// the update being run (1 for the first).
class SchedulerTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    long frame = 0;
    // Only the addresses of these two ints are used, to tell one timer owner from another.
    int target = 0;
    int otherTarget = 0;

    // The counter rises before the update, so a callback running inside it sees the number of the
    // current frame and not the previous one.
    void step(long frames = 1, int fps = 60) {
        for (long i = 0; i < frames; ++i) {
            ++frame;
            scheduler.update(1.0f / static_cast<float>(fps));
        }
    }
    // A callback that records the frame it runs at.
    Scheduler::Callback recordInto(std::vector<long>* frames) {
        // The frame is read when the callback runs, not when it is made. The vector is held by
        // pointer, so it must outlive every update that can still fire the timer.
        return [this, frames](float) { frames->push_back(frame); };
    }
};

// The first frame at or after due time k * interval, computed exactly.
long firstFrameAtOrAfter(long k, long intervalMs, long fps) {
    // Frame f happens at f / fps seconds, so the answer is k * intervalMs * fps / 1000 rounded up.
    // Adding 999 before the integer division does the rounding: tick 1 of 70 ms at 60 fps gives
    // 4200, then 5199 / 1000 = 5, as 4.2 frames is not yet due at frame 4. Integers keep float
    // error out of the expectation.
    const long numerator = k * intervalMs * fps;
    return (numerator + 999) / 1000;
}

struct GridCase {
    long intervalMs;
    int fps;
};

// GoogleTest prints a parameter through this operator, found because it shares GridCase's
// namespace, so a failing case reads as "70 ms at 60 fps".
std::ostream& operator<<(std::ostream& out, const GridCase& c) {
    return out << c.intervalMs << " ms at " << c.fps << " fps";
}

class SchedulerGrid : public ::testing::TestWithParam<GridCase> {};

// Ten minutes of virtual time: every tick must land on the first frame at or
// after its due time, with no slip from rounding piling up.
TEST_P(SchedulerGrid, TicksRunAtTheFirstFrameAtOrAfterEachDueTime) {
    const GridCase c = GetParam();
    Scheduler scheduler;
    long frame = 0;
    std::vector<long> frames;
    int t = 0;
    scheduler.schedule([&](float) { frames.push_back(frame); }, &t,
                       static_cast<float>(c.intervalMs) / 1000.0f, "tick");
    const long totalFrames = 600L * c.fps;
    // The loop variable is the same one the callback captured by reference, so each tick records
    // the update that is running.
    for (frame = 1; frame <= totalFrames; ++frame) {
        scheduler.update(1.0f / static_cast<float>(c.fps));
    }
    // Rounds down to the ticks due within the 600 seconds: 70 ms gives 8571, the last at 599.97 s.
    // With 60000 ms at 50 fps the tenth tick is due exactly on the final frame, 30000, so firing
    // even one frame late changes the count.
    const long expectedTicks = 600L * 1000 / c.intervalMs;
    // Has to stop the test on a mismatch, since the loop below indexes frames up to expectedTicks.
    ASSERT_EQ(static_cast<long>(frames.size()), expectedTicks)
        << "interval " << c.intervalMs << " ms at " << c.fps << " fps";
    for (long k = 1; k <= expectedTicks; ++k) {
        ASSERT_EQ(frames[k - 1], firstFrameAtOrAfter(k, c.intervalMs, c.fps))
            << "tick " << k << ", interval " << c.intervalMs << " ms at " << c.fps << " fps";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerGrid,
                         ::testing::Values(GridCase{100, 60},  // the voice player's tick
                                           GridCase{100, 50},  // 1/50 rounds down as a float
                                           GridCase{100, 30}, GridCase{70, 60},  // off the grid
                                           GridCase{250, 60}, GridCase{1000, 60},
                                           GridCase{60000, 50}, GridCase{30000, 60}));

TEST_F(SchedulerTest, VoiceTickAt60FramesPerSecondRunsEverySixthFrame) {
    std::vector<long> frames;
    scheduler.schedule(recordInto(&frames), &target, 0.1f, "doPlaying");
    step(5);
    EXPECT_TRUE(frames.empty()) << "the first call comes one interval after scheduling";
    step(31);
    EXPECT_EQ(frames, (std::vector<long>{6, 12, 18, 24, 30, 36}));
}

// Scheduled after frame 4, a timer of six frames is due at 10 and 16; counting from the
// scheduler's start would give 6 and 12.
TEST_F(SchedulerTest, FirstCallCountsFromTheSchedulingFrame) {
    step(4);
    std::vector<long> frames;
    scheduler.schedule(recordInto(&frames), &target, 0.1f, "tick");
    step(12);
    EXPECT_EQ(frames, (std::vector<long>{10, 16}));
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastCall) {
    std::vector<float> deltas;
    scheduler.schedule([&](float dt) { deltas.push_back(dt); }, &target, 0.1f, "tick");
    step(12);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_NEAR(deltas[0], 0.1f, 1e-5);
    EXPECT_NEAR(deltas[1], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, ALongFrameFiresOnceAndKeepsTheGrid) {
    std::vector<long> frames;
    scheduler.schedule(recordInto(&frames), &target, 0.1f, "tick");
    // Done by hand because step() only makes updates of an even frame length.
    ++frame;
    scheduler.update(0.35f);  // three grid points at once: one call, no burst
    EXPECT_EQ(frames, (std::vector<long>{1}));
    // The grid goes on at 0.4 s: 0.35 s plus three frames of 1/60 s.
    step(2);
    EXPECT_EQ(frames.size(), 1u);
    step(1);
    EXPECT_EQ(frames, (std::vector<long>{1, 4}));
}

TEST_F(SchedulerTest, ZeroIntervalRunsEveryUpdateOnce) {
    std::vector<long> frames;
    scheduler.schedule(recordInto(&frames), &target, 0.0f, "every");
    step(3);
    EXPECT_EQ(frames, (std::vector<long>{1, 2, 3}));
    // Many due times of 1 ms fall within one frame, yet the timer gets a single call per update.
    // Both timers write to the same vector, hence each frame number appears twice.
    scheduler.schedule(recordInto(&frames), &otherTarget, 0.001f, "shorter than a frame");
    frames.clear();
    step(2);
    EXPECT_EQ(frames, (std::vector<long>{4, 4, 5, 5}));
}

TEST_F(SchedulerTest, OneShotRunsOnceAfterItsDelay) {
    std::vector<long> soon, later;
    scheduler.scheduleOnce(recordInto(&soon), &target, 0.0f, "close");
    scheduler.scheduleOnce(recordInto(&later), &target, 0.5f, "later");
    EXPECT_TRUE(scheduler.isScheduled("close", &target));
    step(1);
    EXPECT_EQ(soon, (std::vector<long>{1}));
    EXPECT_FALSE(scheduler.isScheduled("close", &target));
    step(60);
    EXPECT_EQ(soon, (std::vector<long>{1}));
    EXPECT_EQ(later, (std::vector<long>{30}));
    EXPECT_FALSE(scheduler.isScheduled("later", &target));
}

// The first request would be due at frame 30, well inside the 60 steps that follow, so an empty
// vector proves it was dropped. The second counts from frame 20: 20 + 30 = 50.
TEST_F(SchedulerTest, OneShotAskedForAgainIsReplacedAndCountsFromTheNewRequest) {
    std::vector<long> first, second;
    scheduler.scheduleOnce(recordInto(&first), &target, 0.5f, "startAcceleration");
    step(20);
    scheduler.scheduleOnce(recordInto(&second), &target, 0.5f, "startAcceleration");
    step(60);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<long>{50}));
}

// Scheduling a live key again swaps the callback but keeps the due time. A restarted interval
// would fire at 14, not 12, and a second timer would record each frame twice.
TEST_F(SchedulerTest, ReschedulingALiveKeyKeepsOneTimerAndItsPhase) {
    std::vector<long> old, now;
    scheduler.schedule(recordInto(&old), &target, 0.1f, "doPlaying");
    step(8);  // fired at 6; two frames into the next interval
    scheduler.schedule(recordInto(&now), &target, 0.1f, "doPlaying");
    scheduler.schedule(recordInto(&now), &target, 0.1f, "doPlaying");
    step(10);
    EXPECT_EQ(old, (std::vector<long>{6}));
    EXPECT_EQ(now, (std::vector<long>{12, 18})) << "one timer, still on the old grid";
}

// The callback is replaced while it is running: frame 6 comes from the lambda, 12 and 18 from the
// recorder that took its place.
TEST_F(SchedulerTest, ATickMayRescheduleItselfAndStaysOnItsGrid) {
    std::vector<long> frames;
    Scheduler::Callback tick = [&](float) {
        frames.push_back(frame);
        scheduler.schedule(recordInto(&frames), &target, 0.1f, "doPlaying");
    };
    scheduler.schedule(tick, &target, 0.1f, "doPlaying");
    step(18);
    EXPECT_EQ(frames, (std::vector<long>{6, 12, 18}));
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnTickStopsIt) {
    std::vector<long> frames;
    scheduler.schedule(
        [&](float) {
            frames.push_back(frame);
            if (frames.size() == 2) scheduler.unschedule("doPlaying", &target);
        },
        &target, 0.1f, "doPlaying");
    step(60);
    EXPECT_EQ(frames, (std::vector<long>{6, 12}));
    EXPECT_FALSE(scheduler.isScheduled("doPlaying", &target));
}

// Both timers fall due at frame 6 and "a", scheduled first, runs first. "b" must be skipped even
// though it is already due in that update.
TEST_F(SchedulerTest, UnscheduleOfATimerDueLaterInTheSameUpdateStopsItAtOnce) {
    std::vector<long> later;
    scheduler.schedule([&](float) { scheduler.unschedule("b", &target); }, &target, 0.1f, "a");
    scheduler.schedule(recordInto(&later), &target, 0.1f, "b");
    step(30);
    EXPECT_TRUE(later.empty());
}

// Removing the key first gives up the old phase, so the new 0.2 s interval counts from frame 6: 6
// + 12 = 18, then 30.
TEST_F(SchedulerTest, UnscheduleThenScheduleInsideATickStartsAFreshTimer) {
    std::vector<long> frames;
    scheduler.schedule(
        [&](float) {
            frames.push_back(frame);
            scheduler.unschedule("tick", &target);
            scheduler.schedule(recordInto(&frames), &target, 0.2f, "tick");
        },
        &target, 0.1f, "tick");
    step(30);
    EXPECT_EQ(frames, (std::vector<long>{6, 18, 30}));
}

// "a" runs in update 1 and adds "b" with no delay. "b" waits for update 2 instead of joining the
// pass already under way.
TEST_F(SchedulerTest, TimersScheduledInsideAnUpdateStartCountingAtTheNextOne) {
    std::vector<long> frames;
    scheduler.scheduleOnce(
        [&](float) { scheduler.scheduleOnce(recordInto(&frames), &target, 0.0f, "b"); }, &target,
        0.0f, "a");
    step(1);
    EXPECT_TRUE(frames.empty());
    step(1);
    EXPECT_EQ(frames, (std::vector<long>{2}));
}

TEST_F(SchedulerTest, KeysBelongToTheirTarget) {
    std::vector<long> mine, theirs;
    scheduler.schedule(recordInto(&mine), &target, 0.1f, "tick");
    scheduler.schedule(recordInto(&theirs), &otherTarget, 0.1f, "tick");
    scheduler.schedule(recordInto(&mine), &target, 0.1f, "second");
    EXPECT_TRUE(scheduler.isScheduled("tick", &otherTarget));
    scheduler.unschedule("tick", &otherTarget);
    EXPECT_TRUE(scheduler.isScheduled("tick", &target));
    EXPECT_FALSE(scheduler.isScheduled("tick", &otherTarget));
    step(6);
    EXPECT_EQ(mine, (std::vector<long>{6, 6}));
    EXPECT_TRUE(theirs.empty());

    // Added again after frame 6, so it is due at 12. Clearing the other target just below must
    // leave it running.
    scheduler.schedule(recordInto(&theirs), &otherTarget, 0.1f, "tick");
    scheduler.unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler.isScheduled("second", &target));
    step(6);
    EXPECT_EQ(mine.size(), 2u);
    EXPECT_EQ(theirs, (std::vector<long>{12}));

    scheduler.unscheduleAll();
    step(12);
    EXPECT_EQ(theirs.size(), 1u);
}

TEST_F(SchedulerTest, FunctionsFromAnotherThreadRunInOrderAtTheNextUpdate) {
    std::vector<int> ran;  // touched on this thread only, inside update
    const int kCount = 200;
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i) {
            // The index is captured by value, as the loop variable has moved on by the time the
            // function runs.
            scheduler.performFunctionInUIThread([&ran, i] { ran.push_back(i); });
        }
    });
    poster.join();
    EXPECT_TRUE(ran.empty());
    step(1);
    ASSERT_EQ(ran.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(ran[i], i);
    // A second update shows that the queue was emptied, not replayed.
    step(1);
    EXPECT_EQ(ran.size(), static_cast<size_t>(kCount));
}

TEST_F(SchedulerTest, FunctionsPostedWhileUpdatesRunAreNeitherLostNorRunTwice) {
    std::atomic<bool> done{false};
    // A plain int is enough: the posting threads only hand over the increment, which runs inside
    // update on this thread.
    int ran = 0;
    const int kThreads = 4, kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) scheduler.performFunctionInUIThread([&ran] { ++ran; });
        });
    }
    std::thread joiner([&] {
        for (auto& p : posters) p.join();
        done = true;
    });
    while (!done) step(1);
    joiner.join();
    // Functions may be posted after the loop's last update but before done is seen. This step,
    // taken once the posters have finished, picks them up.
    step(1);
    EXPECT_EQ(ran, kThreads * kEach);
}

// The timer is created inside update 1 and does not count that update's own time, so its first
// tick is at 1 + 6 = 7.
TEST_F(SchedulerTest, TimerScheduledByAHandedOverFunctionCountsFromThatUpdate) {
    std::vector<long> frames;
    std::thread([&] {
        scheduler.performFunctionInUIThread(
            [&] { scheduler.schedule(recordInto(&frames), &target, 0.1f, "tick"); });
    }).join();
    step(1);  // the function runs here, at frame 1
    step(12);
    EXPECT_EQ(frames, (std::vector<long>{7, 13}));
}

}  // namespace

// A negative result means there is nothing to wait for, zero means work is due now, and otherwise
// it is the time to the nearest timer. After three frames 0.05 s have passed and the 0.1 s tick
// has 0.05 s left; once it fires at frame 6, a full interval remains.
TEST_F(SchedulerTest, TimeUntilTheNextTimerIsWhatAnIdleHostMaySleep) {
    EXPECT_LT(scheduler.secondsUntilNextTimer(), 0.0);  // nothing scheduled
    std::vector<long> ticks, once;
    scheduler.schedule(recordInto(&ticks), &target, 0.1f, "tick");
    scheduler.scheduleOnce(recordInto(&once), &otherTarget, 0.05f, "soon");
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 0.05, 1e-6);
    step(3);  // 0.05 s: the one-shot runs and is gone
    EXPECT_EQ(once, (std::vector<long>{3}));
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 0.05, 1e-4);
    step(3);
    EXPECT_EQ(ticks, (std::vector<long>{6}));
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 0.1, 1e-4);
    // A function handed over from another thread is due at once.
    scheduler.performFunctionInUIThread([] {});
    EXPECT_EQ(scheduler.secondsUntilNextTimer(), 0.0);
    // Runs the posted function, so that clearing the timers leaves nothing pending and the result
    // turns negative again.
    step(1);
    scheduler.unscheduleAll();
    EXPECT_LT(scheduler.secondsUntilNextTimer(), 0.0);
}

/*
 * Checks a small state machine: a squared magnitude above 4 arms the detector, one below 1.6 while
 * armed makes onReading return true and locks it, and a locked detector ignores readings until
 * unlock. detectorIn reaches a starting state by feeding real readings, and stateOf folds the two
 * queries into one value to compare.
 */
#include "KpCCHelper/KpCCShakeDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class State { Idle, Armed, Locked };

// The lock is asked first, so Armed means shaking while not locked.
State stateOf(const KpCCShakeDetector& d) {
    if (d.isLocked()) return State::Locked;
    return d.isShaking() ? State::Armed : State::Idle;
}

KpCCShakeDetector detectorIn(State state) {
    KpCCShakeDetector d;
    // 4.5 is above the limit of 4. Locked needs this jolt too, and then 1.0, which is below 1.6.
    if (state != State::Idle) d.onReading(4.5f);
    if (state == State::Locked) d.onReading(1.0f);
    return d;
}

struct Transition {
    State from;
    float m;
    State to;
    bool reported;
};

TEST(KpCCShakeDetectorTest, StateTableWithExactThresholds) {
    const Transition table[] = {
        {State::Idle, 4.5f, State::Armed, false},
        {State::Idle, 4.0f, State::Idle, false},  // exactly 4 does not arm
        {State::Idle, 1.0f, State::Idle, false},
        {State::Idle, 2.0f, State::Idle, false},
        {State::Armed, 9.0f, State::Armed, false},
        {State::Armed, 2.0f, State::Armed, false},
        {State::Armed, 1.6f, State::Armed, false},  // exactly 1.6 does not report
        {State::Armed, 1.0f, State::Locked, true},
        {State::Armed, 0.0f, State::Locked, true},
        {State::Locked, 9.0f, State::Locked, false},
        {State::Locked, 1.0f, State::Locked, false},
        {State::Locked, 2.0f, State::Locked, false},
    };
    for (const Transition& t : table) {
        KpCCShakeDetector d = detectorIn(t.from);
        // Stops the test if the setup readings missed the starting state, as the checks below
        // would then mean nothing.
        ASSERT_EQ(stateOf(d), t.from);
        EXPECT_EQ(d.onReading(t.m), t.reported)
            << "from " << static_cast<int>(t.from) << " m=" << t.m;
        EXPECT_EQ(stateOf(d), t.to) << "from " << static_cast<int>(t.from) << " m=" << t.m;
    }
}

TEST(KpCCShakeDetectorTest, LockedIgnoresAJoltAndItsCalmUntilUnlocked) {
    KpCCShakeDetector d = detectorIn(State::Locked);
    EXPECT_FALSE(d.onReading(9.0f));
    EXPECT_FALSE(d.onReading(1.0f));
    EXPECT_FALSE(d.isShaking());
    d.unlock();
    // The jolt seen while locked left nothing armed: calm alone reports nothing.
    EXPECT_FALSE(d.onReading(1.0f));
    // The && runs left to right, so the jolt must return false before the calm is fed.
    EXPECT_TRUE(!d.onReading(4.5f) && d.onReading(1.0f));
}

TEST(KpCCShakeDetectorTest, MagnitudeIsTheFloatSumOfSquares) {
    EXPECT_FLOAT_EQ(KpCCShakeDetector::magnitudeSquared(1.5, 1.5, 0), 4.5f);
    EXPECT_FLOAT_EQ(KpCCShakeDetector::magnitudeSquared(0, 0, 1), 1.0f);
    EXPECT_EQ(KpCCShakeDetector::magnitudeSquared(2, 0, 0), 4.0f);
    EXPECT_FLOAT_EQ(KpCCShakeDetector::magnitudeSquared(-1, -1, -1), 3.0f);
}

}  // namespace

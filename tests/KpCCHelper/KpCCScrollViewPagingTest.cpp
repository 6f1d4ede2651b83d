/*
 * Checks the paging arithmetic alone, with plain numbers and no view. Offsets are the container's
 * x: 0 on page 0 and one page width less for each page further, so -640 is page 2 at a width of
 * 320. The cases cover which page a drag ends on, how long the snap takes, how pulls past the
 * outer pages are slowed and which pages count as near.
 */
#include "KpCCHelper/KpCCScrollViewPaging.h"

#include <gtest/gtest.h>

namespace {

using P = KpCCScrollViewPaging;

// beginX and endX are the container's offsets when the touch began and ended, so dragging left
// makes endX the smaller one.
struct SnapCase {
    const char* name;
    float beginX;
    float endX;
    float pageWidth;
    int pageCount;
    int expected;
};

// The page comes from the offset at the start, -959 / 320 = 2.99 giving 2; a drag of more than 10
// whole points then moves one page, and the result is clamped. The width is cut as well: 641 / 320
// gives page 2, where 641 / 320.7 would give 1. With a width of 0.5 the start counts as page 0,
// and the drag of 30 leads to page 1.
TEST(KpCCScrollViewPagingTest, SnapTargetFollowsTheTenPointRule) {
    const SnapCase cases[] = {
        // At rest on page 2 of 5, width 320 (offset -640).
        {"drag left 20 moves on", -640, -660, 320, 5, 3},
        {"drag left 5 snaps back", -640, -645, 320, 5, 2},
        {"drag left exactly 10 snaps back", -640, -650, 320, 5, 2},
        {"drag left 10.9 is cut to 10", -640, -650.9f, 320, 5, 2},
        {"drag left 11 moves on", -640, -651, 320, 5, 3},
        {"drag right 20 moves back", -640, -620, 320, 5, 1},
        {"drag right exactly 10 snaps back", -640, -630, 320, 5, 2},
        {"a long swipe still moves one page", -640, -1500, 320, 5, 3},
        {"no drag stays", -640, -640, 320, 5, 2},
        {"past the last page clamps", -1280, -1320, 320, 5, 4},
        {"before the first page clamps", 0, 40, 320, 5, 0},
        {"begin mid-page counts the page cut toward zero", -959, -959, 320, 5, 2},
        {"begin right of page 0 (bouncing) is page 0", 100, 100, 320, 5, 0},
        {"one page always snaps back", 0, -200, 320, 1, 0},
        {"one page, drag right", 0, 200, 320, 1, 0},
        {"no pages clamps to 0", 0, -200, 320, 0, 0},
        {"a fractional width is cut to whole points", -641, -641, 320.7f, 5, 2},
        {"a width under one point has no pages to count", -50, -80, 0.5f, 5, 1},
    };
    for (const SnapCase& c : cases) {
        EXPECT_EQ(P::snapTargetPage(c.beginX, c.endX, c.pageWidth, c.pageCount), c.expected)
            << c.name;
    }
}

TEST(KpCCScrollViewPagingTest, SnapDurationAddsRunOutAndSlowsSamePage) {
    // Page 2 to page 3 from -660: 300 points away, plus 0.6 * 320 = 192.
    EXPECT_NEAR(P::snapDuration(300, 320, false), 492.0f / 1400.0f, 1e-6);
    // The same value as a rounded figure, with a tolerance to match.
    EXPECT_NEAR(P::snapDuration(300, 320, false), 0.351f, 5e-4);
    // Back to page 2 from -645: 5 + 192 points, one and a half times as long.
    float plain = P::snapDuration(5, 320, false);
    // 197 / 1400 is about 0.141 s, and 0.211 s with the same-page factor.
    EXPECT_NEAR(plain, 197.0f / 1400.0f, 1e-6);
    EXPECT_NEAR(P::snapDuration(5, 320, true), plain * 1.5f, 1e-6);
    // Already there: only the run-out.
    EXPECT_NEAR(P::snapDuration(0, 320, true), 192.0f / 1400.0f * 1.5f, 1e-6);
}

struct EdgeCase {
    const char* name;
    int cur;
    int count;
    float moveX;
    bool pulling;
};

// A positive move pulls past the first page and a negative one past the last. A single page is
// both, so either direction is a pull, while a move of 0 is none.
TEST(KpCCScrollViewPagingTest, OnlyMovesPastTheOuterPagesArePulls) {
    const EdgeCase cases[] = {
        {"first page, drag right", 0, 5, 3, true},
        {"first page, drag left", 0, 5, -3, false},
        {"last page, drag left", 4, 5, -3, true},
        {"last page, drag right", 4, 5, 3, false},
        {"middle page, either way", 2, 5, -3, false},
        {"middle page, right", 2, 5, 3, false},
        {"single page, left", 0, 1, -3, true},
        {"single page, right", 0, 1, 3, true},
        {"no move", 0, 1, 0, false},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(P::isPullingPastEdge(c.cur, c.count, c.moveX), c.pulling) << c.name;
    }
}

// The factor is 1 minus the overshoot over half the width: 80 / 160 leaves 0.5. On the last page
// the overshoot counts from the rest offset, -1280 - (-1400) = 120, which leaves 0.25.
TEST(KpCCScrollViewPagingTest, EdgeDampingFallsToZeroAtHalfAPage) {
    // First page: overshoot is the container's x.
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(0, 320, 0), 1.0f);
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(0, 320, 80), 0.5f);
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(0, 320, 160), 0.0f);
    // Last of five pages: rest offset -1280, pulled left by 120.
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(4, 320, -1400), 0.25f);
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(4, 320, -1440), 0.0f);
    // Moves are scaled only when they pull past the edge.
    EXPECT_FLOAT_EQ(P::dampedMove(0, 5, 320, 80, 10), 5.0f);
    EXPECT_FLOAT_EQ(P::dampedMove(0, 5, 320, 160, 10), 0.0f);
    // Still 80 past the edge but moving back, so the content follows the finger at full speed.
    EXPECT_FLOAT_EQ(P::dampedMove(0, 5, 320, 80, -10), -10.0f);
    EXPECT_FLOAT_EQ(P::dampedMove(2, 5, 320, -700, 10), 10.0f);
    EXPECT_FLOAT_EQ(P::dampedMove(0, 1, 320, -80, -10), -5.0f);
    EXPECT_FLOAT_EQ(P::dampedMove(0, 1, 320, 160, 10), 0.0f);
}

// Half a width of 0 would make the overshoot ratio 0 / 0, which is NaN in floating point and would
// spread into every offset computed from it.
TEST(KpCCScrollViewPagingTest, ZeroWidthGivesNoMoveInsteadOfNaN) {
    EXPECT_FLOAT_EQ(P::edgeDampingFactor(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(P::dampedMove(0, 1, 0, 0, 10), 0.0f);
}

// Near means at most one slot away on either side; on page 0 that leaves slots 0 and 1.
TEST(KpCCScrollViewPagingTest, NearSlotsAreTheCurrentPageAndItsNeighbours) {
    EXPECT_FALSE(P::isNearSlot(0, 2));
    EXPECT_TRUE(P::isNearSlot(1, 2));
    EXPECT_TRUE(P::isNearSlot(2, 2));
    EXPECT_TRUE(P::isNearSlot(3, 2));
    EXPECT_FALSE(P::isNearSlot(4, 2));
    EXPECT_TRUE(P::isNearSlot(0, 0));
    EXPECT_TRUE(P::isNearSlot(1, 0));
    EXPECT_FALSE(P::isNearSlot(2, 0));
}

}  // namespace

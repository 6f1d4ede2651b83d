/*
 * Checks the small value types for points, sizes, rectangles and colours: their defaults,
 * arithmetic and equality, and the rectangle tests for points and overlap, which count the edges.
 */
#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <gtest/gtest.h>

namespace {

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(Vec2, ArithmeticAndEquality) {
    EXPECT_EQ(Vec2(), Vec2(0, 0));
    // Halves and whole numbers are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(Vec2(1.5f, -2) + Vec2(0.5f, 4), Vec2(2, 2));
    EXPECT_EQ(Vec2(1, 1) - Vec2(3, -1), Vec2(-2, 2));
    EXPECT_EQ(Vec2(2, -3) * 0.5f, Vec2(1, -1.5f));
    EXPECT_NE(Vec2(1, 2), Vec2(2, 1));
}

TEST(Size, Equality) {
    EXPECT_EQ(Size(), Size(0, 0));
    EXPECT_EQ(Size(640, 960), Size(640, 960));
    EXPECT_NE(Size(640, 960), Size(960, 640));
}

TEST(Rect, EdgesAndMiddle) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.getMinX(), 10);
    EXPECT_EQ(r.getMaxX(), 110);
    EXPECT_EQ(r.getMinY(), 20);
    EXPECT_EQ(r.getMaxY(), 70);
    // The middle is the origin plus half the size: 10 + 100 / 2 is 60, and 20 + 50 / 2 is 45.
    EXPECT_EQ(r.getMidX(), 60);
    EXPECT_EQ(r.getMidY(), 45);
    EXPECT_EQ(r.origin, Vec2(10, 20));
    EXPECT_EQ(r.size, Size(100, 50));
    EXPECT_EQ(r, Rect(10, 20, 100, 50));
    EXPECT_NE(r, Rect(10, 20, 100, 51));
}

TEST(Rect, ContainsPointCountsTheEdgesAsInside) {
    const Rect r(10, 20, 100, 50);
    struct Case {
        Vec2 p;
        bool inside;
    };
    // Inside means x from 10 to 110 and y from 20 to 70, ends included. Points 0.01 beyond an edge
    // must already fail.
    for (const Case& c :
         {Case{{60, 45}, true}, Case{{10, 20}, true}, Case{{110, 70}, true}, Case{{10, 70}, true},
          Case{{110, 45}, true}, Case{{9.99f, 45}, false}, Case{{110.01f, 45}, false},
          Case{{60, 19.99f}, false}, Case{{60, 70.01f}, false}, Case{{-60, -45}, false}}) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(Rect, IntersectsWhenTheyOverlapOrTouch) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool meets;
    };
    // Sharing an edge is enough: a rectangle starting at x = 10 meets r, one starting at 10.5 does
    // not. The one at y = -6 with height 5 ends at -1 and misses.
    for (const Case& c :
         {Case{{5, 5, 10, 10}, true}, Case{{2, 2, 2, 2}, true}, Case{{-5, -5, 20, 20}, true},
          Case{{10, 0, 5, 5}, true}, Case{{0, 10, 5, 5}, true}, Case{{10.5f, 0, 5, 5}, false},
          Case{{0, -6, 5, 5}, false}, Case{{-6, 3, 5, 1}, false}}) {
        EXPECT_EQ(r.intersectsRect(c.other), c.meets)
            << c.other.origin.x << "," << c.other.origin.y;
        EXPECT_EQ(c.other.intersectsRect(r), c.meets) << "and the other way round";
    }
}

TEST(Color3B, DefaultIsWhiteAndChannelsCompare) {
    const Color3B white;
    EXPECT_EQ(white, Color3B(255, 255, 255));
    const Color3B c(1, 2, 3);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 2);
    EXPECT_EQ(c.b, 3);
    // Each of these three differs from c in a single channel, so a comparison that left one out
    // would fail.
    EXPECT_NE(c, Color3B(1, 2, 4));
    EXPECT_NE(c, Color3B(1, 3, 3));
    EXPECT_NE(c, Color3B(0, 2, 3));
}

}  // namespace

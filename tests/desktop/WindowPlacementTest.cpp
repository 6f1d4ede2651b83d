#include "desktop/WindowPlacement.h"

#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vocalino {
namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    // Two screens side by side, the first with a panel at its top.
    const std::vector<WindowPlacement::Area> screens = {{0, 40, 1600, 1160}, {1600, 0, 1280, 1024}};
    engine::SettingsStore store;  // its own, in memory
};

TEST_F(WindowPlacementTest, MinimumKeepsTheFramesShapeAt240PixelsAcross) {
    int w = 0, h = 0;
    WindowPlacement::minimumSize(640, 960, &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 360);
    WindowPlacement::minimumSize(640, 1136, &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 426);
    WindowPlacement::minimumSize(1024, 768, &w, &h);  // a landscape frame
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(WindowPlacementTest, ANewWindowIsTheFrameFittedToTheScreenAndCentred) {
    WindowPlace place = WindowPlacement::restore(store, 640, 960, screens);
    EXPECT_TRUE(place.centred);
    EXPECT_EQ(place.width, 640);
    EXPECT_EQ(place.height, 960);
    place = WindowPlacement::restore(store, 1080, 1920, screens);
    EXPECT_EQ(place.height, 1160) << "never taller than the first screen's usable area";
    EXPECT_EQ(place.width, 652);
}

TEST_F(WindowPlacementTest, WhatWasRememberedIsRestored) {
    WindowPlace last;
    last.x = 1700;  // on the second screen
    last.y = 100;
    last.width = 400;
    last.height = 700;
    last.centred = false;
    WindowPlacement::remember(store, last);
    const WindowPlace place = WindowPlacement::restore(store, 640, 960, screens);
    EXPECT_FALSE(place.centred);
    EXPECT_EQ(place.x, 1700);
    EXPECT_EQ(place.y, 100);
    EXPECT_EQ(place.width, 400);
    EXPECT_EQ(place.height, 700);
}

// Stored values as a hand or another program may leave them: 'text' is a
// string, true a bool, anything else an integer.
TEST_F(WindowPlacementTest, SpoiledValuesFallBackOneByOne) {
    const struct {
        const char *width, *height, *x, *y;
        int expectWidth, expectHeight;
        bool centred;
    } cases[] = {
        // Another type reads as absent.
        {"'wide'", "true", "'1.5'", "'left'", 640, 960, true},
        // Below the minimum or absurdly large: the frame's size.
        {"100", "100", "10", "50", 640, 960, false},
        {"-400", "700", "10", "50", 640, 960, false},
        {"2000000000", "2000000000", "10", "50", 640, 960, false},
        // Larger than the screen: fitted to it, shape kept.
        {"1200", "2320", "10", "50", 600, 1160, false},
        // A place off every screen, or far beyond reach: centred.
        {"400", "700", "-5000", "50", 400, 700, true},
        {"400", "700", "3000", "2000", 400, 700, true},
        {"400", "700", "-2000000000", "-2000000000", 400, 700, true},
        {"400", "700", "10", "'top'", 400, 700, true},
        // Just a corner on the first screen is enough to reach it.
        {"400", "700", "-336", "-596", 400, 700, false},
    };
    auto put = [this](const char* key, const std::string& v) {
        if (v.front() == '\'') {
            store.setStringForKey(key, v.substr(1, v.size() - 2));
        } else if (v == "true") {
            store.setBoolForKey(key, true);
        } else {
            store.setIntegerForKey(key, std::stoi(v));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.height + " " + c.x + " " + c.y);
        store.setBackend(std::make_unique<engine::MemorySettingsBackend>());
        put("window_width", c.width);
        put("window_height", c.height);
        put("window_x", c.x);
        put("window_y", c.y);
        const WindowPlace place = WindowPlacement::restore(store, 640, 960, screens);
        EXPECT_EQ(place.width, c.expectWidth);
        EXPECT_EQ(place.height, c.expectHeight);
        EXPECT_EQ(place.centred, c.centred);
    }
}

}  // namespace
}  // namespace vocalino

#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director.reset(); }
    void TearDown() override { director.reset(); }
    Director& director = Director::getInstance();
    std::vector<std::string> calls;
    int target = 0;
};

TEST_F(DirectorTest, AFrameRunsTheSchedulerThenTheHooksInOrder) {
    director.getScheduler().schedule([&](float) { calls.push_back("tick"); }, &target, 0.0f, "t");
    director.addFrameHook([&](float) { calls.push_back("actions"); });
    director.addFrameHook([&](float) { calls.push_back("draw"); });
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick", "actions", "draw"}));
    EXPECT_EQ(director.getTotalFrames(), 1u);
}

TEST_F(DirectorTest, AHookRemovedDuringAFrameDoesNotRunAndOneAddedWaits) {
    int second = 0;
    director.addFrameHook([&](float) {
        calls.push_back("first");
        director.removeFrameHook(second);
        director.addFrameHook([&](float) { calls.push_back("added"); });
    });
    second = director.addFrameHook([&](float) { calls.push_back("second"); });
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(DirectorTest, StoppedLoopDoesNothingUntilStartedAgain) {
    director.getScheduler().schedule([&](float) { calls.push_back("tick"); }, &target, 0.0f, "t");
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(director.getTotalFrames(), 0u);
    director.startAnimation();
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DirectorTest, ResetReturnsToAFreshState) {
    bool ran = false;
    director.setAnimationInterval(1.0 / 30);
    director.setDisplayStats(true);
    director.stopAnimation();
    director.addFrameHook([&](float) { ran = true; });
    director.getScheduler().schedule([&](float) { ran = true; }, &target, 0.0f, "t");
    director.getScheduler().performFunctionInUIThread([&] { ran = true; });
    director.startAnimation();
    director.mainLoop(0.5f);
    ran = false;
    director.getScheduler().performFunctionInUIThread([&] { ran = true; });

    director.reset();
    EXPECT_FALSE(ran) << "reset does not run what was handed over";
    EXPECT_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(director.getTotalFrames(), 0u);
    EXPECT_EQ(director.getTotalTime(), 0.0);
    director.mainLoop(1.0f / 60);
    EXPECT_FALSE(ran);
}

}  // namespace

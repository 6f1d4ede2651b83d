#include "engine/director/HeadlessLoop.h"

#include "engine/actions/MoveBy.h"
#include "engine/base/LogCapture.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Director;
using engine::HeadlessLoop;

class HeadlessLoopTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
    Director& director = Director::getInstance();
};

TEST_F(HeadlessLoopTest, StepsAtSixtyFramesPerSecondByDefault) {
    HeadlessLoop loop(director);
    EXPECT_EQ(loop.getFramesPerSecond(), 60);
    loop.stepFrames(60);
    EXPECT_EQ(loop.getFrameCount(), 60u);
    EXPECT_EQ(loop.now(), 1.0);
    EXPECT_EQ(director.getTotalFrames(), 60u);
    EXPECT_NEAR(director.getTotalTime(), 1.0, 1e-5);
}

TEST_F(HeadlessLoopTest, AdvanceStepsEveryFrameDueWithinTheTime) {
    struct Case {
        int fps;
        double seconds;
        unsigned long frames;
    };
    for (const Case& c :
         {Case{60, 0.1, 6}, Case{60, 1.0 / 3.0, 20}, Case{60, 0.01, 0}, Case{60, 0.0, 0},
          Case{60, -1.0, 0}, Case{30, 0.1, 3}, Case{50, 0.1, 5}, Case{60, 600.0, 36000}}) {
        HeadlessLoop loop(director, c.fps);
        loop.advance(c.seconds);
        EXPECT_EQ(loop.getFrameCount(), c.frames) << c.seconds << " s at " << c.fps << " fps";
    }
}

TEST_F(HeadlessLoopTest, ShortAdvancesAddUpWithoutLosingFrames) {
    HeadlessLoop loop(director);
    loop.advance(0.01);
    EXPECT_EQ(loop.getFrameCount(), 0u);
    loop.advance(0.01);  // 0.02 s: the first frame ends at 1/60 s
    EXPECT_EQ(loop.getFrameCount(), 1u);
    for (int i = 0; i < 998; ++i) loop.advance(0.01);
    EXPECT_EQ(loop.getFrameCount(), 600u);  // exactly 10 s
}

TEST_F(HeadlessLoopTest, BadInputIsReportedAndStepsNothing) {
    engine::LogCapture capture;
    HeadlessLoop zero(director, 0);
    EXPECT_EQ(zero.getFramesPerSecond(), 60);
    EXPECT_TRUE(capture.contains("frame rate 0"));
    zero.advance(std::numeric_limits<double>::infinity());
    zero.advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(zero.getFrameCount(), 0u);
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(HeadlessLoopTest, BeforeFrameSeesTheTimeTheFrameEndsAt) {
    HeadlessLoop loop(director);
    std::vector<double> times;
    loop.setBeforeFrame([&](double now) { times.push_back(now); });
    loop.stepFrames(3);
    EXPECT_EQ(times, (std::vector<double>{1.0 / 60, 2.0 / 60, 3.0 / 60}));
}

// The voice player's tick, on the frame loop singleton: ten minutes of
// virtual time at 60 frames per second, each tick at frame 6, 12, 18, ...
TEST_F(HeadlessLoopTest, VoiceTickRunsEverySixthFrameForTenMinutes) {
    HeadlessLoop loop(director);
    std::vector<unsigned long> frames;
    std::vector<double> clock;
    int target = 0;
    double virtualNow = 0.0;
    loop.setBeforeFrame([&](double now) { virtualNow = now; });
    director.getScheduler().schedule(
        [&](float) {
            frames.push_back(loop.getFrameCount());
            clock.push_back(virtualNow);
        },
        &target, 0.1f, "doPlaying");
    loop.advance(600.0);
    ASSERT_EQ(frames.size(), 6000u);
    for (size_t k = 0; k < frames.size(); ++k) {
        ASSERT_EQ(frames[k], 6 * (k + 1)) << "tick " << k + 1;
        ASSERT_NEAR(clock[k], 0.1 * static_cast<double>(k + 1), 1e-9) << "tick " << k + 1;
    }
}

TEST_F(HeadlessLoopTest, NodeTimersRunOnTheFrameLoopAndGoAwayWithTheNode) {
    HeadlessLoop loop(director);
    std::vector<unsigned long> ticks, once;
    auto node = engine::Node::create();
    node->schedule([&](float) { ticks.push_back(loop.getFrameCount()); }, 0.1f, "tick");
    node->scheduleOnce([&](float) { once.push_back(loop.getFrameCount()); }, 0.0f, "close");
    EXPECT_TRUE(node->isScheduled("tick"));
    loop.stepFrames(12);
    EXPECT_EQ(ticks, (std::vector<unsigned long>{6, 12}));
    EXPECT_EQ(once, (std::vector<unsigned long>{1}));
    EXPECT_FALSE(node->isScheduled("close"));

    node->unschedule("tick");
    EXPECT_FALSE(node->isScheduled("tick"));
    node->schedule([&](float) { ticks.push_back(loop.getFrameCount()); }, 0.1f, "tick");
    const void* target = node.get();
    node.reset();  // the last reference: the node and its timers go
    EXPECT_FALSE(director.getScheduler().isScheduled("tick", target));
    loop.stepFrames(12);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(HeadlessLoopTest, TheFrameClockIsTheLoopsTimeExactlyHoweverLongItRuns) {
    for (int fps : {60, 50, 30}) {
        testsupport::TestEngineContext fresh;
        auto& clock = engine::FrameClock::shared();
        Director& director = Director::getInstance();
        HeadlessLoop loop(director, fps);
        for (unsigned long frame = 1; frame <= 36000; ++frame) {
            loop.stepFrame();
            // Whole frames over the rate, not a sum of rounded deltas.
            ASSERT_EQ(clock.now(), static_cast<double>(frame) / fps) << fps << " fps, " << frame;
        }
        EXPECT_EQ(director.getTotalTime(), loop.now());
    }
}

}  // namespace

namespace {

// Frames are stepped one by one while something is busy; the idle rest of
// even a very long advance is one frame, and the time comes out exact.
TEST_F(HeadlessLoopTest, AnIdleStretchIsPassedOverInOneFrame) {
    HeadlessLoop loop(director);
    int busyFrames = 3;
    std::vector<double> seen;
    loop.setBeforeFrame([&](double now) { seen.push_back(now); });
    loop.advance(999999999999.0, [&] { return busyFrames-- > 0; });
    EXPECT_EQ(loop.getFrameCount(), 999999999999ul * 60);
    EXPECT_EQ(loop.now(), 999999999999.0);
    EXPECT_EQ(director.getTotalFrames(), 4u);  // three busy frames and the jump
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], 3.0 / 60);
    EXPECT_EQ(seen[3], 999999999999.0);
    EXPECT_NEAR(director.getTotalTime(), 999999999999.0, 1e5);
    // Busy all along, it is the frame-by-frame advance.
    testsupport::TestEngineContext fresh;
    HeadlessLoop busy(Director::getInstance());
    busy.advance(0.5, [] { return true; });
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 30u);
}

// A host that writes only its last frame steps the others undrawn: timers
// and actions run as before, and the frame drawn at the end shows where
// they got to.
TEST_F(HeadlessLoopTest, FramesRunUndrawnWhenDrawingIsOff) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    scene->addChild(node.get());
    director.runWithScene(scene);
    node->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
    HeadlessLoop loop(director);
    EXPECT_TRUE(loop.getDrawFrames());
    loop.stepFrame();
    EXPECT_EQ(director.getDrawnFrames(), 1u);

    loop.setDrawFrames(false);
    loop.stepFrames(30);
    loop.advance(2.0, [] { return false; });
    EXPECT_EQ(director.getDrawnFrames(), 1u);
    EXPECT_EQ(node->getPosition().x, 60) << "the action ran to its end undrawn";
    EXPECT_EQ(director.getTotalFrames(), 1u + 30u + 1u);
    director.drawScene();
    EXPECT_EQ(director.getDrawnFrames(), 2u);

    loop.setDrawFrames(true);
    node->setPosition(0, 0);
    loop.stepFrame();
    EXPECT_EQ(director.getDrawnFrames(), 3u);
}

}  // namespace

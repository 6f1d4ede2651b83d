/*
 * Steps the shared Director one frame at a time and checks what a frame does, in which order, and
 * when it is skipped or not drawn. The fixture's scenes, nodes and renderer write into one list,
 * so the order of entries is the order of events. A test builds a scene with makeScene, hands it
 * to the director, calls mainLoop with a time step and compares the list or the frame counters.
 * TearDown ends the director while the list and the renderer still exist, because the scenes hold
 * references into the fixture.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/LogCapture.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Size;
using engine::Vec2;

// Notes each phase of a frame in one list.
struct Calls {
    std::vector<std::string> list;
};

class LoggingRenderer : public engine::Renderer {
public:
    explicit LoggingRenderer(Calls& calls) : calls_(calls) {}
    void render(const engine::DrawList& list, const engine::RenderView&,
                const engine::Color4B&) override {
        calls_.list.push_back("render");
        lastTriangles = list.triangleCount();
    }
    std::size_t lastTriangles = 0;

private:
    Calls& calls_;
};

class LoggingNode : public Node {
public:
    explicit LoggingNode(Calls& calls) : calls_(calls) {}
    // Logs but adds nothing to the draw list, so the scene counts zero triangles and the stats
    // test can put whatever it finds down to the overlay.
    void draw(engine::DrawList&, const engine::AffineTransform&, uint8_t) override {
        calls_.list.push_back("draw");
    }
    void onEnter() override {
        calls_.list.push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        calls_.list.push_back("exit " + getName());
        Node::onExit();
    }

private:
    Calls& calls_;
};

class LoggingScene : public Scene {
public:
    explicit LoggingScene(Calls& calls, const std::string& name) : calls_(calls) { setName(name); }
    // Logs before calling the base, so the scene's entry stands ahead of those its children write:
    // "enter first", then "enter first node". onExit keeps the same order.
    void onEnter() override {
        calls_.list.push_back("enter " + getName());
        Scene::onEnter();
    }
    void onExit() override {
        calls_.list.push_back("exit " + getName());
        Scene::onExit();
    }

private:
    Calls& calls_;
};

class DirectorTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override { director.setRenderer(&renderer); }
    // The scenes log into the members below: they leave while those exist.
    void TearDown() override { director.end(); }

    // Gives back a scene with one child named after it. The scene holds the node once this
    // returns, so tests reach it through getChildren().front() and need the scene alive while they
    // use that pointer.
    RefPtr<LoggingScene> makeScene(const std::string& name) {
        auto scene = engine::makeRef<LoggingScene>(calls, name);
        auto node = engine::makeRef<LoggingNode>(calls);
        node->setName(name + " node");
        scene->addChild(node);
        return scene;
    }

    // Members are built in declaration order, so engine_ is in place before this asks for the
    // instance, and the reference is to this test's director.
    Director& director = Director::getInstance();
    Calls calls;
    LoggingRenderer renderer{calls};
    // Its address alone matters: it identifies the owner of timers that belong to no node.
    int target = 0;
};

TEST_F(DirectorTest, AFrameRunsTimersThenActionsThenDraws) {
    auto scene = makeScene("main");
    director.runWithScene(scene);
    director.mainLoop(1.0 / 60);  // the first frame draws what entered
    calls.list.clear();

    director.getScheduler().schedule([&](float) { calls.list.push_back("tick"); }, &target, 0.0f,
                                     "t");
    Node* node = scene->getChildren().front().get();
    node->runAction(engine::CallFunc::create([&] { calls.list.push_back("action"); }));
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"tick", "action", "draw", "render"}));
    EXPECT_EQ(director.getTotalFrames(), 2u);
    EXPECT_EQ(director.getDrawnFrames(), 2u);
}

TEST_F(DirectorTest, OnlyFramesWithAChangeOrARunningActionAreDrawn) {
    auto scene = makeScene("main");
    director.runWithScene(scene);
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getDrawnFrames(), 1u);

    // Idle: a timer that changes nothing visible does not draw.
    director.getScheduler().schedule([](float) {}, &target, 0.0f, "idle");
    for (int i = 0; i < 10; ++i) director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getDrawnFrames(), 1u);

    // A visible change draws one frame.
    Node* node = scene->getChildren().front().get();
    node->setPosition(3, 4);
    // The first of these frames draws the move, the second finds nothing changed: 1 + 1 = 2.
    director.mainLoop(1.0 / 60);
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getDrawnFrames(), 2u);

    // A running action draws every frame it runs, even one that moves nothing.
    node->runAction(engine::DelayTime::create(0.05f));
    // Six frames run but the delay lasts for three of them, so the count goes from 2 to 5 and the
    // last three stay undrawn.
    for (int i = 0; i < 6; ++i) director.mainLoop(1.0 / 60);
    // Added between frames, it runs the next three frames (0.05 s) and ends.
    EXPECT_EQ(director.getDrawnFrames(), 5u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A change off the running scene needs no frame.
    auto offscreen = Node::create();
    offscreen->setPosition(9, 9);
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getDrawnFrames(), 5u);
}

TEST_F(DirectorTest, ReplacingTheSceneSwitchesAtTheNextFrame) {
    auto first = makeScene("first");
    director.runWithScene(first);
    EXPECT_EQ(director.getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning()) << "the first scene takes input before the first frame";
    EXPECT_EQ(calls.list, (std::vector<std::string>{"enter first", "enter first node"}));

    int ticks = 0;
    // The timer shows the order inside the frame: had the switch come after the timers, ticks
    // would be 1.
    first->getChildren().front()->schedule([&](float) { ++ticks; }, 0, "tick");
    auto second = makeScene("second");
    director.replaceScene(second);
    EXPECT_EQ(director.getRunningScene(), first.get()) << "the old scene finishes its frame";
    calls.list.clear();
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(ticks, 0) << "the old scene was cleaned up before the timers ran";
    EXPECT_EQ(calls.list, (std::vector<std::string>{"exit first", "exit first node", "enter second",
                                                    "enter second node", "draw", "render"}));

    engine::LogCapture logs;
    director.replaceScene(RefPtr<Scene>());
    director.runWithScene(RefPtr<Scene>());
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(director.getRunningScene(), second.get());
}

TEST_F(DirectorTest, ASceneCanReplaceItselfFromItsOwnAction) {
    auto first = makeScene("first");
    director.runWithScene(first);
    auto second = makeScene("second");
    Node* node = first->getChildren().front().get();
    // The request comes while the scene's own action is running. Switching at once would free the
    // scene, and this action with it, before the callback has returned.
    node->runAction(engine::CallFunc::create([&] { director.replaceScene(second); }));
    first.reset();                // the director holds the only reference now
    director.mainLoop(1.0 / 60);  // the action asks for the switch
    // The switch point of this frame had passed when the action ran, so the request waits for the
    // next frame. In the test above it was made between frames and was served by the very next
    // one.
    EXPECT_NE(director.getRunningScene(), second.get());
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(director.getRunningScene(), second.get());
}

TEST_F(DirectorTest, StoppedLoopDoesNothingUntilStartedAgain) {
    director.getScheduler().schedule([&](float) { calls.list.push_back("tick"); }, &target, 0.0f,
                                     "t");
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    director.mainLoop(1.0 / 60);
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(director.getTotalFrames(), 0u);
    EXPECT_EQ(director.getTotalTime(), 0.0);
    director.startAnimation();
    director.mainLoop(1.0 / 60);
    EXPECT_EQ(calls.list.front(), "tick");
    EXPECT_EQ(director.getTotalFrames(), 1u);
}

TEST_F(DirectorTest, AfterAStopTimeGoesOnWhereItStoppedWithoutALeap) {
    auto scene = makeScene("main");
    director.runWithScene(scene);
    Node* node = scene->getChildren().front().get();
    // 60 units in one second is one unit per frame at sixty frames a second, so thirty frames give
    // x = 30.
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    engine::HeadlessLoop loop(director);
    loop.stepFrames(30);
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3);
    director.stopAnimation();
    loop.stepFrames(600);  // ten seconds in the background
    director.startAnimation();
    loop.stepFrame();
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3) << "the first frame back carries no time";
    // Thirty more frames carry the missing half second and finish the move, which must land on 60
    // exactly, not just near it.
    loop.stepFrames(30);
    EXPECT_EQ(node->getPosition().x, 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// TearDown calls end() once more after this test, so ending a director that has already ended has
// to be accepted.
TEST_F(DirectorTest, EndLetsTheSceneLeaveAndStopsTheLoop) {
    auto scene = makeScene("main");
    director.runWithScene(scene);
    calls.list.clear();
    director.end();
    EXPECT_TRUE(director.isEnded());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(calls.list, (std::vector<std::string>{"exit main", "exit main node"}));
}

TEST_F(DirectorTest, TheRenderViewAlwaysExistsAndGivesTheWindow) {
    ASSERT_NE(director.getRenderView(), nullptr);
    EXPECT_EQ(director.getWinSize(), Size(640, 960));
    // 640x960 and 320x480 have the same proportions (a factor of 2 on both axes), so ShowAll
    // leaves no borders: the visible area is the whole design size and starts at the origin.
    director.getRenderView()->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(director.getWinSize(), Size(320, 480));
    EXPECT_EQ(director.getVisibleSize(), Size(320, 480));
    EXPECT_EQ(director.getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(engine::NodeContext::winSize(), Size(320, 480)) << "nodes see the same window";
    // A new scene takes its size from the window as it is at creation.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(320, 480));

    engine::LogCapture logs;
    director.setRenderView(nullptr);
    EXPECT_NE(director.getRenderView(), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
}

// Draws every text as a block of 6 by 10 pixels per character, and notes
// what it was asked for.
class BlockRasterizer : public engine::TextRasterizer {
public:
    explicit BlockRasterizer(std::vector<std::string>* asked) : asked_(asked) {}
    // The width follows the text length: the 17 characters of "60.0 fps  2 draws" give an image of
    // 102 by 10. The error string is left untouched because this reports success each time.
    bool rasterize(const engine::TextRequest& request, engine::Image* out, std::string*) override {
        asked_->push_back(request.text);
        *out = engine::Image(6 * static_cast<int>(request.text.size()), 10);
        return true;
    }

private:
    std::vector<std::string>* asked_;
};

TEST_F(DirectorTest, StatsOverlayIsOffByDefaultAndShowsRateAndDrawsAboveTheScene) {
    std::vector<std::string> asked;
    engine::TextRasterizer::setShared(std::make_unique<BlockRasterizer>(&asked));
    EXPECT_FALSE(director.isDisplayStats());
    director.runWithScene(makeScene("main"));
    director.mainLoop(1.0 / 60);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(director.drawScene().triangleCount(), 0u) << "the scene's node draws nothing";

    director.setDisplayStats(true);
    for (int i = 0; i < 60; ++i) director.mainLoop(1.0 / 60);
    // The overlay's strip and text are among the draws it counts.
    EXPECT_EQ(director.getStatsText(), "60.0 fps  2 draws");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), director.getStatsText());
    // The text changes twice a second at most: an idle screen stays idle.
    EXPECT_LE(asked.size(), 3u);
    // One frame was drawn before the overlay came on, which leaves at most four of the next sixty
    // for it.
    EXPECT_LE(director.getDrawnFrames(), 5u);
    const engine::DrawList& list = director.drawScene();
    ASSERT_EQ(list.triangleCount(), 4u) << "a strip and a quad of text";
    // Text last (on top), a couple of points in from the window's corner.
    const auto& batches = list.batches();
    ASSERT_NE(batches.back().texture, nullptr);
    EXPECT_EQ(batches.front().texture, nullptr) << "the strip is solid";
    const auto& corner = batches.back().vertices.front().position;
    EXPECT_NEAR(corner.x, 2, 1e-3);
    EXPECT_NEAR(corner.y, 2, 1e-3);

    // A host may draw it its own way.
    std::vector<std::string> drawn;
    director.setStatsDrawer([&](engine::DrawList&, const std::string& text, const Vec2& origin) {
        drawn.push_back(text);
        EXPECT_EQ(origin, Vec2(0, 0));
    });
    // The drawer takes the place of both strip and text, and this one adds nothing, so the count
    // falls to 0.
    EXPECT_EQ(director.drawScene().triangleCount(), 0u);
    EXPECT_EQ(drawn, (std::vector<std::string>{director.getStatsText()}));
    director.setStatsDrawer(nullptr);

    director.setDisplayStats(false);
    EXPECT_EQ(director.drawScene().triangleCount(), 0u);
    // The shared rasterizer holds a pointer to asked, a local, so it is taken out before the test
    // ends.
    engine::TextRasterizer::setShared(nullptr);

    // Without a rasterizer there is the text and no overlay.
    director.setDisplayStats(true);
    for (int i = 0; i < 60; ++i) director.mainLoop(1.0 / 60);
    EXPECT_FALSE(director.getStatsText().empty());
    EXPECT_EQ(director.drawScene().triangleCount(), 0u);
}

TEST_F(DirectorTest, FrameIntervalRefusesWhatCannotPaceALoop) {
    engine::LogCapture logs;
    director.setAnimationInterval(1.0 / 30);
    EXPECT_EQ(director.getAnimationInterval(), 1.0 / 30);
    // Zero, a negative and an infinite interval are each refused with one log line, and the last
    // good value stays. It can be compared exactly because it is stored unchanged.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        director.setAnimationInterval(bad);
        EXPECT_EQ(director.getAnimationInterval(), 1.0 / 30) << bad;
    }
    EXPECT_EQ(logs.lines().size(), 3u);
}

}  // namespace

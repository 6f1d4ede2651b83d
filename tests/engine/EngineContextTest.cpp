/*
 * Checks that engine contexts nest: a new one brings its own director, scheduler, caches and
 * settings, and when it goes the one before is current again with its state whole. leaveARunBehind
 * fills the current context with work that is still pending, through the getInstance calls. The
 * tests then open a fresh context over it, or let the context end, and look at what crossed over
 * or was released. Destruction order carries much of the meaning, so the order in which locals are
 * declared matters.
 */
#include "engine/context/EngineContext.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/InstanceSlot.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::RefPtr;

// A scene that notes when it leaves, and a node that notes when it goes.
class NotingScene : public engine::Scene {
public:
    explicit NotingScene(std::vector<std::string>* events) : events_(events) {}
    void onExit() override {
        events_->push_back("scene leaves");
        Scene::onExit();
    }

private:
    std::vector<std::string>* events_;
};

class NotingNode : public engine::Node {
public:
    explicit NotingNode(std::vector<std::string>* events) : events_(events) {}
    ~NotingNode() override { events_->push_back("node goes"); }

private:
    std::vector<std::string>* events_;
};

// What a run leaves behind: a running scene with a moving node that holds a
// timer and a touch listener, a function handed over for the next frame,
// time on the clock, a texture, search paths and a setting.
void leaveARunBehind(const RefPtr<engine::Scene>& scene, const RefPtr<engine::Node>& node,
                     bool* handedOverRan) {
    Director& director = Director::getInstance();
    director.setAnimationInterval(1.0 / 30);
    director.setDisplayStats(true);
    director.runWithScene(scene);
    scene->addChild(node);
    node->schedule([](float) {}, 0.1f, "tick");
    node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, engine::Vec2(1, 0))));
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener,
                                                                                  node.get());
    director.mainLoop(0.5);
    // Handed over after the frame has run, so it is still waiting when the caller goes on. The
    // flag it writes has to live until the next frame in this context.
    director.getScheduler().performFunctionInUIThread([handedOverRan] { *handedOverRan = true; });
    engine::TextureCache::getInstance().addImage(engine::Image(2, 2), "two");
    engine::FileUtils::getInstance().setSearchPaths({"somewhere"});
    engine::SettingsStore::getInstance().setIntegerForKey("left", 1);
}

TEST(EngineContextTest, AFreshContextStartsCleanAndTheOneBeforeComesBackWhole) {
    std::vector<std::string> events;  // outlives the engine, which ends the scene
    testsupport::TestEngineContext outer;
    auto scene = engine::makeRef<NotingScene>(&events);
    auto node = engine::makeRef<NotingNode>(&events);
    bool handedOverRan = false;
    leaveARunBehind(scene, node, &handedOverRan);
    {
        testsupport::TestEngineContext fresh;
        // getInstance gives the newest context's director, so this is not the one that
        // leaveARunBehind filled.
        Director& director = Director::getInstance();
        EXPECT_EQ(director.getRunningScene(), nullptr);
        EXPECT_EQ(director.getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(director.isDisplayStats());
        EXPECT_TRUE(director.isAnimating());
        EXPECT_EQ(director.getTotalFrames(), 0u);
        EXPECT_EQ(director.getTotalTime(), 0.0);
        EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.0f);
        EXPECT_FALSE(director.getRenderView()->hasDesignResolution());
        EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 0u);
        EXPECT_EQ(director.getEventDispatcher().getListenerCount(), 0u);
        EXPECT_FALSE(director.getScheduler().isScheduled("tick", node.get()));
        EXPECT_EQ(engine::TextureCache::getInstance().getTextureCount(), 0u);
        EXPECT_TRUE(engine::FileUtils::getInstance().getSearchPaths().empty());
        EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey("left"));
        EXPECT_EQ(engine::AudioEngine::getInstance().getOutput(), nullptr);
        // A frame here would run the waiting function if the two contexts shared a queue.
        director.mainLoop(1.0 / 60);
        EXPECT_FALSE(handedOverRan) << "another run's work ran";
    }
    // Asked for again, since the reference inside the block was to a director that is gone now.
    Director& director = Director::getInstance();
    EXPECT_EQ(director.getRunningScene(), scene.get());
    EXPECT_EQ(director.getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(director.getScheduler().isScheduled("tick", node.get()));
    EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 1u);
    EXPECT_EQ(director.getEventDispatcher().getListenerCount(), 1u);
    EXPECT_TRUE(engine::SettingsStore::getInstance().hasKey("left"));
    director.mainLoop(1.0 / 60);
    EXPECT_TRUE(handedOverRan);
    // The scene has not left and the node has not gone, so the inner context's end did not touch
    // them.
    EXPECT_TRUE(events.empty());
}

// The way a program ends when it returns from main with the app running:
// the scene leaves while the scheduler, the actions and the dispatcher it
// detaches from exist, and a node held past the end still goes cleanly
// (under AddressSanitizer a use of a freed facility fails here).
TEST(EngineContextTest, EndingWithASceneRunningAndANodeHoldingATimerIsClean) {
    std::vector<std::string> events;
    RefPtr<engine::Node> heldPastTheEnd;
    {
        testsupport::TestEngineContext run;
        auto scene = engine::makeRef<NotingScene>(&events);
        auto node = engine::makeRef<NotingNode>(&events);
        bool handedOverRan = false;
        leaveARunBehind(scene, node, &handedOverRan);
        auto other = engine::makeRef<NotingNode>(&events);
        other->schedule([](float) {}, 0.5f, "tock");
        scene->addChild(other);
        // This reference keeps the second node alive when run, declared first in the block and so
        // destroyed last, ends the scene.
        heldPastTheEnd = other;
    }
    // The first node goes with the scene. The second is still held, so a single "node goes" is in
    // the list.
    EXPECT_EQ(events, (std::vector<std::string>{"scene leaves", "node goes"}));
    EXPECT_FALSE(heldPastTheEnd->isRunning());
    heldPastTheEnd.reset();
    EXPECT_EQ(events.back(), "node goes");
    // The last entry was "node goes" even before the reset, so it is the count that proves it:
    // scene, first node and second node make 3.
    EXPECT_EQ(events.size(), 3u);
}

TEST(EngineContextTest, TheLiveOneIsTheNewest) {
    engine::EngineContext* before = engine::EngineContext::current();
    ASSERT_NE(before, nullptr);  // the test program's own
    {
        engine::EngineContext inner;
        EXPECT_EQ(engine::EngineContext::current(), &inner);
    }
    EXPECT_EQ(engine::EngineContext::current(), before);
}

using EngineContextDeathTest = ::testing::Test;

TEST_F(EngineContextDeathTest, AFacilityAskedForWithNoContextStopsTheProgramSayingSo) {
    engine::InstanceSlot<int> slot("Probe");
    // EXPECT_DEATH runs the call in a child process, so the slot in this one is unchanged and can
    // be used below. The name given to the slot appears in the message.
    EXPECT_DEATH(slot.get(), "engine: Probe used with no engine context");
    int value = 7;
    // The slot keeps the address and not a copy, and null empties it again. On an empty slot find
    // answers null where get stops the program.
    slot.set(&value);
    EXPECT_EQ(&slot.get(), &value);
    slot.set(nullptr);
    EXPECT_EQ(slot.find(), nullptr);
}

TEST_F(EngineContextDeathTest, AContextGoingBeforeANewerOneStopsTheProgram) {
    // Locals in a block go in reverse order, so it takes unique_ptr to destroy the outer one
    // first. It all happens in the child process, which leaves the contexts of this process as
    // they were.
    EXPECT_DEATH(
        {
            auto outer = std::make_unique<engine::EngineContext>();
            auto inner = std::make_unique<engine::EngineContext>();
            outer.reset();
        },
        "an engine context went while a newer one lives");
}

}  // namespace

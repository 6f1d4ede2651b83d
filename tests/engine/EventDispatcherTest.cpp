/*
 * Feeds touches, keys and accelerometer readings straight into the dispatcher and checks which
 * listeners hear them, and in what order. The fixture runs an empty scene, because listeners tied
 * to a node hear events while that node is in the running scene. button() hangs a square with a
 * touch listener in the tree, tap() sends a whole touch through the dispatcher, and the handlers
 * write entries which the tests compare. No frames are run: a dispatch call has reached its
 * listeners when it returns.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EventDispatcher;
using engine::EventListenerTouchOneByOne;
using engine::KeyCode;
using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

class EventDispatcherTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }

    // A 100x100 square at a position in its parent, whose listener claims
    // touches inside it (hit-tested through world-to-node conversion) and
    // notes each call as "name began" and so on.
    RefPtr<EventListenerTouchOneByOne> button(Node* parent, const std::string& name,
                                              const Vec2& position, int z = 0,
                                              bool swallow = true) {
        // The parent holds the node after this returns and the dispatcher holds the listener, so a
        // caller may ignore the result.
        auto node = Node::create();
        node->setName(name);
        node->setContentSize(Size(100, 100));
        node->setPosition(position);
        parent->addChild(node, z);
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // A plain pointer, because a RefPtr in the lambda would let the listener keep its own node
        // alive.
        Node* raw = node.get();
        // The return value is the claim: a listener that answers true hears the moves and the end
        // of this touch, one that answers false hears no more of it. Misses are logged too, so
        // tests can see who was asked.
        listener->onTouchBegan = [this, raw, name](engine::Touch* t, engine::Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), raw);
            const Vec2 local = raw->convertToNodeSpace(t->getLocation());
            const bool inside = engine::Rect(0, 0, 100, 100).containsPoint(local);
            calls.push_back(name + (inside ? " began" : " missed"));
            return inside;
        };
        listener->onTouchMoved = [this, name](engine::Touch*, engine::Event*) {
            calls.push_back(name + " moved");
        };
        listener->onTouchEnded = [this, name](engine::Touch*, engine::Event*) {
            calls.push_back(name + " ended");
        };
        listener->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) {
            calls.push_back(name + " cancelled");
        };
        dispatcher.addEventListenerWithSceneGraphPriority(listener, raw);
        return listener;
    }

    // Began, a move by (1, 1), ended, all as touch 1. A claiming listener writes three entries,
    // and the id is free again for the next tap.
    void tap(const Vec2& at) {
        dispatcher.dispatchTouchBegan(1, at);
        dispatcher.dispatchTouchMoved(1, at + Vec2(1, 1));
        dispatcher.dispatchTouchEnded(1, at + Vec2(1, 1));
    }

    engine::Director& director = engine::Director::getInstance();
    EventDispatcher& dispatcher = EventDispatcher::getInstance();
    RefPtr<engine::Scene> scene;
    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, TheNodeDrawnAboveIsAskedFirstAndASwallowingClaimEndsTheSearch) {
    struct Case {
        const char* what;
        bool topSwallows;
        Vec2 at;
        std::vector<std::string> expected;
    };
    // The top square covers 50..150 on both axes and the bottom one 0..100. So (60, 60) is in
    // both, (10, 10) in the bottom one alone and (500, 500) in neither.
    const Case cases[] = {
        {"overlap, swallowed", true, {60, 60}, {"top began", "top moved", "top ended"}},
        {"overlap, not swallowed: both claim, each gets its moves",
         false,
         {60, 60},
         {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {"only the lower one is hit",
         true,
         {10, 10},
         {"top missed", "bottom began", "bottom moved", "bottom ended"}},
        {"nobody is hit", true, {500, 500}, {"top missed", "bottom missed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();  // the last case's buttons and listeners go
        calls.clear();
        // Added first but drawn above: z decides, not the order of adding.
        button(scene.get(), "top", Vec2(50, 50), 1, c.topSwallows);
        button(scene.get(), "bottom", Vec2(0, 0), 0);
        tap(c.at);
        EXPECT_EQ(calls, c.expected);
    }
}

// The expected order runs from the top down. "sibling" and the layer share z 0 and "sibling" came
// later; within the layer z 2 beats z -1; the branch at -5 is last. None of the four swallows, so
// a claim does not end the search and they are all asked.
TEST_F(EventDispatcherTest, DrawingOrderDecidesAcrossTheTree) {
    // A child is drawn above its parent unless its z is below zero; a later
    // sibling's subtree is above an earlier one's.
    auto layer = engine::Layer::create();
    scene->addChild(layer);
    button(layer.get(), "under", Vec2(0, 0), -1, false);
    button(layer.get(), "over", Vec2(0, 0), 2, false);
    button(scene.get(), "sibling", Vec2(0, 0), 0, false);
    auto parent = Node::create();
    scene->addChild(parent, -5);
    // Its z of 100 counts among its siblings only; the parent's -5 puts the whole branch at the
    // bottom.
    button(parent.get(), "deep", Vec2(0, 0), 100, false);
    dispatcher.dispatchTouchBegan(1, Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"sibling began", "over began", "under began",
                                               "deep began"}));
}

// Going backwards, (390, 290) is (390 / 2, (290 + 100) / 2) = (195, 195) in the layer and (95, 95)
// in the key, a hit. (150, 150) becomes (75, 125) and then (-25, 25), a miss to the left.
TEST_F(EventDispatcherTest, HitTestsGoThroughTheWholeTransform) {
    auto layer = engine::Layer::create();
    layer->setScale(2.0f);
    layer->setPosition(0, -100);
    scene->addChild(layer);
    button(layer.get(), "key", Vec2(100, 100));
    // The key covers (100..200, 100..200) in the layer: (200..400, 100..300) on screen.
    dispatcher.dispatchTouchBegan(1, Vec2(390, 290));
    dispatcher.dispatchTouchEnded(1, Vec2(390, 290));
    dispatcher.dispatchTouchBegan(2, Vec2(150, 150));
    EXPECT_EQ(calls, (std::vector<std::string>{"key began", "key ended", "key missed"}));
}

// Fixed-priority listeners are asked in rising order, negative ones before the scene graph and
// positive ones after it, whatever the order of adding. Zero would fall on the scene graph's own
// place, so it is refused.
TEST_F(EventDispatcherTest, FixedPrioritiesComeBeforeAndAfterTheSceneGraph) {
    auto make = [this](const std::string& name) {
        auto l = EventListenerTouchOneByOne::create();
        // No claim is made here, so the search goes on to the listeners after it. A listener with
        // no node gives the event no current target.
        l->onTouchBegan = [this, name](engine::Touch*, engine::Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), nullptr);
            calls.push_back(name);
            return false;
        };
        return l;
    };
    auto late = make("+2");
    auto early = make("-1");
    auto later = make("+5");
    dispatcher.addEventListenerWithFixedPriority(later, 5);
    dispatcher.addEventListenerWithFixedPriority(late, 2);
    dispatcher.addEventListenerWithFixedPriority(early, -1);
    button(scene.get(), "graph", Vec2(0, 0), 0, false);
    dispatcher.dispatchTouchBegan(1, Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"-1", "graph began", "+2", "+5"}));

    engine::LogCapture logs;
    // Four refusals, one log line each: priority zero, a listener already registered, no node, no
    // listener.
    EXPECT_FALSE(dispatcher.addEventListenerWithFixedPriority(make("zero"), 0));
    EXPECT_FALSE(dispatcher.addEventListenerWithFixedPriority(late, 3)) << "registered once";
    EXPECT_FALSE(dispatcher.addEventListenerWithSceneGraphPriority(make("x"), nullptr));
    EXPECT_FALSE(dispatcher.addEventListenerWithFixedPriority(
        static_cast<engine::EventListener*>(nullptr), 1));
    EXPECT_EQ(logs.lines().size(), 4u);
}

TEST_F(EventDispatcherTest, OnlyShownNodesInTheRunningSceneAreAsked) {
    auto listener = button(scene.get(), "key", Vec2(0, 0));
    Node* key = listener->getAssociatedNode();
    auto parent = Node::create();
    scene->addChild(parent);
    button(parent.get(), "child", Vec2(0, 0), 0, false);

    parent->setVisible(false);
    key->setVisible(false);
    tap(Vec2(5, 5));
    EXPECT_TRUE(calls.empty()) << "hidden, or under a hidden parent";

    parent->setVisible(true);
    key->setVisible(true);
    // Without this reference the removal would free the node, and its listener would go with it.
    RefPtr<Node> keep(key);
    key->removeFromParentAndCleanup(false);
    tap(Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"child began", "child moved", "child ended"}));
    EXPECT_TRUE(listener->isRegistered()) << "off the scene it is paused, not removed";

    calls.clear();
    scene->addChild(key);
    // The key was added after the child's parent at the same z, so it is above now and asked
    // first. It swallows, so the child is not asked.
    tap(Vec2(5, 5));
    EXPECT_EQ(calls.front(), "key began") << "back in the scene it hears again";

    // Cleanup removes it for good.
    key->removeFromParent();
    EXPECT_FALSE(listener->isRegistered());
    // Adding the node back does not bring the listener back, because cleanup ended the
    // registration and did not just pause it.
    scene->addChild(key);
    calls.clear();
    tap(Vec2(5, 5));
    EXPECT_EQ(calls.front(), "child began");
}

TEST_F(EventDispatcherTest, ANodeRemovingItselfInItsHandlerLivesOnAndHearsNothingMore) {
    auto listener = EventListenerTouchOneByOne::create();
    Node* self = nullptr;
    {
        auto node = Node::create();
        self = node.get();
        scene->addChild(node);
    }
    bool aliveAfter = false;
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        // The removal drops the last outside reference while the handler runs, so the dispatcher
        // has to hold the node until the call returns. Afterwards self may dangle, which is why
        // the result is kept in aliveAfter.
        self->removeFromParent();  // the scene held the only reference
        aliveAfter = self->getParent() == nullptr && self->getReferenceCount() >= 1;
        calls.push_back("began");
        // The touch is claimed, yet the cleanup has unregistered the listener, so "ended" does not
        // follow.
        return true;
    };
    listener->onTouchEnded = [&](engine::Touch*, engine::Event*) { calls.push_back("ended"); };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, self);
    tap(Vec2(0, 0));
    EXPECT_TRUE(aliveAfter);
    EXPECT_EQ(calls, (std::vector<std::string>{"began"}));
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatchTakeEffectSafely) {
    auto second = button(scene.get(), "second", Vec2(0, 0), 0, false);
    auto first = EventListenerTouchOneByOne::create();
    RefPtr<EventListenerTouchOneByOne> added;
    // This listener has priority -1 and runs before the scene graph, so second has not been asked
    // yet when it is removed and must be passed over. added goes in at -10, ahead of the one now
    // running, and must wait for the next touch.
    first->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        calls.push_back("first began");
        dispatcher.removeEventListener(second.get());
        second.reset();  // the last reference outside the dispatcher
        added = EventListenerTouchOneByOne::create();
        added->onTouchBegan = [&](engine::Touch*, engine::Event*) {
            calls.push_back("added began");
            return false;
        };
        dispatcher.addEventListenerWithFixedPriority(added, -10);
        return false;
    };
    dispatcher.addEventListenerWithFixedPriority(first, -1);
    dispatcher.dispatchTouchBegan(1, Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"first began"}));
    calls.clear();
    // The handler runs again, now with second empty, and adds one more listener at -10. That one
    // waits as well, so "added began" appears once.
    dispatcher.dispatchTouchBegan(2, Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"added began", "first began"}));
}

TEST_F(EventDispatcherTest, CancelledAndRepeatedTouches) {
    button(scene.get(), "key", Vec2(0, 0));
    dispatcher.dispatchTouchBegan(7, Vec2(5, 5));
    {
        engine::LogCapture logs;
        // The point is inside the square, so without the refusal a second "key began" would be in
        // the list.
        dispatcher.dispatchTouchBegan(7, Vec2(50, 50));
        EXPECT_EQ(logs.lines().size(), 1u) << "a second start of the same touch is refused";
    }
    dispatcher.dispatchTouchCancelled(7, Vec2(5, 5));
    dispatcher.dispatchTouchMoved(7, Vec2(6, 6));  // over: nobody hears it
    dispatcher.dispatchTouchEnded(9, Vec2(6, 6));  // never began
    EXPECT_EQ(calls, (std::vector<std::string>{"key began", "key cancelled"}));
}

TEST_F(EventDispatcherTest, TouchesCarryTheirLocations) {
    auto listener = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        // Overwritten on each move, so the last one counts: start (10, 20), previous (12, 25),
        // current (15, 30), and delta (15 - 12, 30 - 25) = (3, 5).
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    dispatcher.addEventListenerWithFixedPriority(listener, 1);
    dispatcher.dispatchTouchBegan(3, Vec2(10, 20));
    dispatcher.dispatchTouchMoved(3, Vec2(12, 25));
    dispatcher.dispatchTouchMoved(3, Vec2(15, 30));
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 20), Vec2(12, 25), Vec2(15, 30), Vec2(3, 5)}));
}

TEST_F(EventDispatcherTest, KeyListenersHearPressAndReleaseWithTheirCodes) {
    auto node = Node::create();
    scene->addChild(node);
    auto keys = engine::EventListenerKeyboard::create();
    std::vector<std::string> heard;
    keys->onKeyPressed = [&](KeyCode k, engine::Event*) {
        heard.push_back("press " + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](KeyCode k, engine::Event*) {
        heard.push_back(k == KeyCode::KEY_BACK ? "back" : "release other");
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, node.get());
    dispatcher.dispatchKeyPressed(KeyCode::KEY_5);
    dispatcher.dispatchKeyReleased(KeyCode::KEY_BACK);
    dispatcher.dispatchKeyReleased(KeyCode::KEY_ESCAPE);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"press " + std::to_string(static_cast<int>(KeyCode::KEY_5)),
                                        "back", "release other"}));
    EXPECT_NE(KeyCode::KEY_BACK, KeyCode::KEY_ESCAPE);

    // Hidden still hears keys; off the scene does not.
    heard.clear();
    node->setVisible(false);
    dispatcher.dispatchKeyReleased(KeyCode::KEY_BACK);
    node->removeFromParentAndCleanup(false);
    dispatcher.dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"back"}));

    // A listener that stops the event keeps it from those after it.
    auto first = engine::EventListenerKeyboard::create();
    first->onKeyReleased = [&](KeyCode, engine::Event* e) {
        heard.push_back("first");
        e->stopPropagation();
    };
    auto second = engine::EventListenerKeyboard::create();
    second->onKeyReleased = [&](KeyCode, engine::Event*) { heard.push_back("second"); };
    // The node from above is still off the scene, so these two are the listeners that can hear the
    // key. -1 runs before 1, and stopping there ends the dispatch.
    dispatcher.addEventListenerWithFixedPriority(first, -1);
    dispatcher.addEventListenerWithFixedPriority(second, 1);
    heard.clear();
    dispatcher.dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

TEST_F(EventDispatcherTest, AccelerometerListenersGetTheReadingInG) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<double> seen;
    auto listener =
        engine::EventListenerAcceleration::create([&](engine::Acceleration* a, engine::Event* e) {
            EXPECT_EQ(e->getType(), engine::Event::Type::Acceleration);
            seen = {a->x, a->y, a->z, a->timestamp};
        });
    dispatcher.addEventListenerWithSceneGraphPriority(listener, node.get());
    dispatcher.dispatchAcceleration({0.1, -0.98, 0.05, 12.5});
    EXPECT_EQ(seen, (std::vector<double>{0.1, -0.98, 0.05, 12.5}));

    // A node that goes takes its listeners with it.
    node->removeFromParentAndCleanup(false);
    // Removal without cleanup leaves the listener registered; it is the node's destruction, with
    // its last reference dropped here, that unregisters it. The test still holds the listener, so
    // it can be asked.
    node.reset();
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
    EXPECT_FALSE(listener->isRegistered());
}

TEST_F(EventDispatcherTest, ADisabledListenerIsSkipped) {
    auto listener = button(scene.get(), "key", Vec2(0, 0));
    // Disabling leaves the registration in place, so enabling is enough to hear again: the second
    // tap gives began, moved and ended.
    listener->setEnabled(false);
    tap(Vec2(5, 5));
    EXPECT_TRUE(calls.empty());
    listener->setEnabled(true);
    tap(Vec2(5, 5));
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace

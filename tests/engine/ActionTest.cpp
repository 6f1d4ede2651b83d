/*
 * Puts actions on scene nodes, steps simulated frames and checks in which frame they end and what
 * values they leave. The fixture keeps one node in the running scene; a HeadlessLoop built on the
 * shared Director advances time by fixed frames, so a duration becomes a frame count that can be
 * worked out by hand. Earlier tests deal with timing and end values, later ones with stopping,
 * cleanup and lifetime. Actions are counted per node and also across nodes in the Director's
 * ActionManager, which still answers when a node is gone.
 */
#include "engine/actions/ActionManager.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::HeadlessLoop;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

class ActionTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    // One test also calls this by hand for each of its cases, so it must work while an earlier
    // scene is already running.
    void SetUp() override {
        scene = engine::Scene::create();
        director.runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    // Steps frames until the node has no action left; returns how many.
    unsigned long framesUntilDone(HeadlessLoop& loop, unsigned long limit = 100000) {
        // An action that never ends gives a wrong count, limit itself, instead of a hang. With
        // nothing running the result is 0.
        unsigned long frames = 0;
        while (node->getNumberOfRunningActions() > 0 && frames < limit) {
            loop.stepFrame();
            ++frames;
        }
        return frames;
    }

    // Members are initialised in the order they are declared, so this lookup happens after engine_
    // has been built.
    Director& director = Director::getInstance();
    RefPtr<engine::Scene> scene;
    RefPtr<Node> node;
};

TEST_F(ActionTest, AnActionEndsAtTheFirstFrameItsDurationHasElapsedOnItsExactEndValue) {
    struct Case {
        const char* what;
        int fps;
        float duration;
        unsigned long frames;
    };
    // The frames column is duration times rate, rounded up: 24.05 s * 60 = 1443, while 0.001 s is
    // only 0.06 of a frame and still takes one. The ten-minute case would show rounding errors
    // piling up over 30000 steps.
    const Case cases[] = {
        {"credits roll at 60 fps", 60, 24.05f, 1443},
        {"credits roll at 30 fps", 30, 24.05f, 722},  // 721.5 frames: ends in the 722nd
        {"a tenth of a second", 60, 0.1f, 6},
        {"shorter than a frame", 60, 0.001f, 1},
        {"fifty frames a second", 50, 0.1f, 5},
        {"ten minutes", 50, 600.0f, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a new node, with no action or position left from the case before.
        SetUp();
        HeadlessLoop loop(director, c.fps);
        node->setPosition(7, -962);
        node->runAction(engine::MoveBy::create(c.duration, Vec2(0, 962)));
        EXPECT_EQ(framesUntilDone(loop), c.frames);
        EXPECT_EQ(node->getPosition(), Vec2(7, 0)) << "exactly 962 points up";
    }
}

// Each action lasts 0.5 s, 30 frames at 60 per second, so 15 frames reach the middle and 15 more
// the end. End values are compared exactly, because an interpolated float may otherwise stop just
// beside its target.
TEST_F(ActionTest, EachKindLandsExactlyOnItsEndValue) {
    HeadlessLoop loop(director);
    struct Case {
        const char* what;
        std::function<void(Node&)> prepare;
        std::function<RefPtr<engine::FiniteTimeAction>()> action;
        std::function<void(const Node&)> halfway;
        std::function<void(const Node&)> end;
    };
    // The cases share one node and run in order, so each finds what the last one left. The fade
    // out prepares nothing and starts from the 255 the fade in ended on. Halfway means the
    // average: 255 / 2 = 127.5, hence 128 give or take 1.
    const Case cases[] = {
        {"move to from an awkward start", [](Node& n) { n.setPosition(0.1f, 0.7f); },
         [] { return engine::MoveTo::create(0.5f, Vec2(0.3f, 1234.567f)); },
         [](const Node& n) { EXPECT_NEAR(n.getPosition().x, 0.2f, 1e-4); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0.3f, 1234.567f)); }},
        {"fade in", [](Node& n) { n.setOpacity(0); }, [] { return engine::FadeIn::create(0.5f); },
         [](const Node& n) { EXPECT_NEAR(n.getOpacity(), 128, 1); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"fade out", [](Node&) {}, [] { return engine::FadeOut::create(0.5f); },
         [](const Node& n) { EXPECT_NEAR(n.getOpacity(), 128, 1); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"fade to", [](Node& n) { n.setOpacity(100); },
         [] { return engine::FadeTo::create(0.5f, 200); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 150); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 200); }},
        {"scale to", [](Node& n) { n.setScale(1.0f); },
         [] { return engine::ScaleTo::create(0.5f, 0.88f); },
         [](const Node& n) { EXPECT_NEAR(n.getScale(), 0.94f, 1e-5); },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 0.88f);
             EXPECT_EQ(n.getScaleY(), 0.88f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*node);
        node->runAction(c.action());
        loop.stepFrames(15);
        c.halfway(*node);
        loop.stepFrames(15);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        c.end(*node);
    }
}

TEST_F(ActionTest, ASequenceStartsTheNextActionInTheSameFrameWithTheTimeLeftOver) {
    HeadlessLoop loop(director);  // frames of 1/60 s
    std::vector<unsigned long> calledAt;
    node->runAction(engine::Sequence::create({
        engine::MoveBy::create(0.025f, Vec2(30, 0)),
        engine::CallFunc::create([&] { calledAt.push_back(loop.getFrameCount()); }),
        engine::MoveBy::create(0.025f, Vec2(0, 30)),
    }));
    // Frame 1 ends at 0.0167 s, two thirds of the first move: 30 * 2/3 = 20.
    loop.stepFrame();
    EXPECT_NEAR(node->getPosition().x, 20, 1e-3);
    // Frame 2 ends at 0.0333 s: the first move ended at 0.025 s and the
    // second has had the other 0.0083 s, a third of its time.
    loop.stepFrame();
    EXPECT_EQ(node->getPosition().x, 30);
    EXPECT_NEAR(node->getPosition().y, 10, 1e-3);
    EXPECT_EQ(calledAt, (std::vector<unsigned long>{2}));
    // The whole sequence takes exactly 0.05 s: three frames.
    loop.stepFrame();
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatsRunAgainWithTheLeftOverTime) {
    HeadlessLoop loop(director);
    // One run lasts a frame and a half. Started only on frame boundaries, each would use up two
    // frames and the four would need 8; handing on the left-over time makes it 6.
    node->runAction(engine::Repeat::create(engine::MoveBy::create(0.025f, Vec2(10, 0)), 4));
    EXPECT_EQ(framesUntilDone(loop), 6u) << "4 x 0.025 s = 0.1 s";
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));

    int calls = 0;
    // The callback takes no time, so a round is the delay alone: three frames, or 20 rounds in 60.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(0.05f),
        engine::CallFunc::create([&] { ++calls; }),
    })));
    loop.stepFrames(60);
    EXPECT_EQ(calls, 20) << "every 0.05 s for a second";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "an endless repeat never ends";

    // A frame holding many runs (the app was away) does not run them all.
    loop.advance(100.0);
    // At most the 20 calls so far, 20 a second for 100 s and one for a round ending on the edge:
    // 2021. Fewer are accepted.
    EXPECT_GE(calls, 20);
    EXPECT_LE(calls, 20 + 100 * 20 + 1);

    // An endless repeat of something instant runs once a frame, not forever.
    node->stopAllActions();
    calls = 0;
    // A run with no duration uses up no frame time, so repeating while time is left would never
    // return.
    node->runAction(engine::RepeatForever::create(engine::CallFunc::create([&] { ++calls; })));
    loop.stepFrames(3);
    EXPECT_EQ(calls, 3);
}

// After 3 frames, 0.05 s, the fade is complete and the move is at half of 60. The spawn then lasts
// the 3 more frames its longer child needs.
TEST_F(ActionTest, SpawnRunsSideBySideUntilTheLongestEnds) {
    HeadlessLoop loop(director);
    node->setOpacity(0);
    node->runAction(engine::Spawn::create({
        engine::MoveBy::create(0.1f, Vec2(60, 0)),
        engine::FadeIn::create(0.05f),
    }));
    loop.stepFrames(3);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3);
    EXPECT_EQ(framesUntilDone(loop), 3u);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
}

// Two blinks in 1 s take five frames each. Frames 1 and 2 end at 0.1 and 0.2 s, in the hidden
// half, frames 3 and 4 at 0.3 and 0.4 s, in the shown half; frames 6 to 9 repeat this and frame 10
// ends the action.
TEST_F(ActionTest, BlinkShowsAndHidesThenRestoresTheVisibility) {
    HeadlessLoop loop(director, 10);  // frames of 0.1 s
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible ? "visible at the start" : "hidden at the start");
        node->setVisible(startVisible);
        node->runAction(engine::Blink::create(1.0f, 2));  // blinks of 0.5 s
        std::vector<bool> seen;
        for (int i = 0; i < 10; ++i) {
            loop.stepFrame();
            seen.push_back(node->isVisible());
        }
        // Each blink: hidden for its first half, shown for its second.
        const std::vector<bool> expected = {false, false, true, true, startVisible,
                                            false, false, true, true, startVisible};
        // The last entry is compared after the loop, as the restored state. Index 4 is frame 5,
        // ending at 0.5 s on the border between the blinks, where either answer is accepted.
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
            if (i == 4) continue;  // the frame a blink turns over
            EXPECT_EQ(seen[i], expected[i]) << "frame " << i + 1;
        }
        EXPECT_EQ(seen.back(), startVisible) << "restored at the end";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }

    // Stopped halfway, it restores too.
    node->setVisible(true);
    node->runAction(engine::Blink::create(1.0f, 2));
    loop.stepFrame();
    // If the node were not hidden here, finding it visible after the stop would prove nothing.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, ActionsWaitUntilTheirNodeRunsButTimersDoNot) {
    HeadlessLoop loop(director);
    auto offstage = Node::create();
    int ticks = 0;
    offstage->schedule([&](float) { ++ticks; }, 0, "tick");
    offstage->runAction(engine::MoveBy::create(0.1f, Vec2(60, 0)));
    loop.stepFrames(10);
    EXPECT_EQ(offstage->getPosition(), Vec2(0, 0)) << "not in the running scene: waits";
    EXPECT_EQ(offstage->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(ticks, 10) << "the voice player is a node that never joins a scene";

    // Its start state is taken when it first runs.
    offstage->setPosition(100, 0);
    scene->addChild(offstage);
    loop.stepFrames(3);
    EXPECT_NEAR(offstage->getPosition().x, 130, 1e-3);

    // Taken off without cleanup it pauses, and goes on when back.
    offstage->removeFromParentAndCleanup(false);
    loop.stepFrames(10);
    EXPECT_NEAR(offstage->getPosition().x, 130, 1e-3);
    scene->addChild(offstage);
    loop.stepFrames(3);
    EXPECT_EQ(offstage->getPosition(), Vec2(160, 0));
}

TEST_F(ActionTest, TagsFindStopAndCountActions) {
    HeadlessLoop loop(director);
    auto move = engine::MoveBy::create(1.0f, Vec2(1, 0));
    move->setTag(5);
    auto fade = engine::FadeOut::create(1.0f);
    fade->setTag(6);
    node->runAction(move);
    node->runAction(fade);
    auto other = Node::create();
    scene->addChild(other);
    auto otherMove = engine::MoveBy::create(1.0f, Vec2(1, 0));
    otherMove->setTag(5);
    other->runAction(otherMove);

    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(5), move.get());
    EXPECT_EQ(other->getActionByTag(5), otherMove.get());
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(other->getActionByTag(5), otherMove.get()) << "only the node's own";
    node->stopAction(otherMove.get());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u) << "not the node's action: left alone";
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 1u);

    // otherMove still runs on the other node, so it is refused, as is the null reference; each
    // refusal logs one line. The capture starts just before them so that no earlier line is
    // counted.
    engine::LogCapture logs;
    EXPECT_EQ(node->runAction(otherMove), nullptr) << "an action runs on one node at a time";
    EXPECT_EQ(node->runAction(RefPtr<engine::MoveBy>()), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
}

// Removing one entry must not make the walk skip the one after it: a node
// with two endless animations kept one after stopAllActions.
TEST_F(ActionTest, StoppingAllStopsEveryActionHoweverManyInARow) {
    HeadlessLoop loop(director);
    auto other = Node::create();
    scene->addChild(other);
    // Two is the smallest count that can show a skipped neighbour. A walk that steps on after each
    // removal would leave 1 of 2, 1 of 3 and 2 of 5.
    for (int count : {2, 3, 5}) {
        std::vector<RefPtr<engine::Action>> actions;
        for (int i = 0; i < count; ++i) {
            actions.push_back(
                engine::RepeatForever::create(engine::MoveBy::create(1.0f, Vec2(1, 0))));
            node->runAction(actions.back().get());
        }
        other->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, Vec2(0, 1))));
        loop.stepFrame();
        node->stopAllActions();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << count << " in a row";
        for (const auto& action : actions) EXPECT_EQ(action->getTarget(), nullptr) << "stopped";
        EXPECT_EQ(other->getNumberOfRunningActions(), 1u) << "another node's stays";
        const Vec2 at = node->getPosition();
        loop.stepFrames(3);
        EXPECT_EQ(node->getPosition(), at) << "nothing moves it any more";
        // Also drops the repeat on the other node, whose count would otherwise be 2 in the next
        // round.
        director.getActionManager().removeAllActions();
        EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 0u) << count;
    }
}

TEST_F(ActionTest, CleanupStopsTheActionsOfTheWholeSubtree) {
    HeadlessLoop loop(director);
    auto child = Node::create();
    node->addChild(child);
    node->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    child->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    loop.stepFrame();
    // This form cleans up, and the child is reached through its parent. The fixture's own
    // reference keeps the node alive for the checks.
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);

    // A node that goes away takes its actions with it.
    auto doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2(1, 0))));
    // Without cleanup the endless action is still registered when reset drops the last reference,
    // so the node's destruction has to remove it. Otherwise the two frames below would step an
    // action whose node no longer exists.
    doomed->removeFromParentAndCleanup(false);
    doomed.reset();
    EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 0u);
    loop.stepFrames(2);
}

TEST_F(ActionTest, ANodeRemovingItselfInACallFunctionLivesUntilItReturns) {
    HeadlessLoop loop(director);
    // A plain pointer, since a RefPtr would keep the node alive and hide what is being tested.
    Node* self = node.get();
    node.reset();  // the scene holds the only reference
    bool aliveAfterRemoval = false;
    bool laterRan = false;
    self->runAction(engine::Sequence::create({
        engine::CallFunc::create([&] {
            self->removeFromParent();
            // Reads the node after the scene has let go of it, so something must hold it until the
            // callback returns.
            aliveAfterRemoval = self->getParent() == nullptr && !self->isRunning();
        }),
        engine::CallFunc::create([&] { laterRan = true; }),
    }));
    loop.stepFrame();
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_FALSE(laterRan) << "cleanup stopped the rest of the sequence";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(director.getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionAddedDuringAFrameStartsCountingInTheNext) {
    HeadlessLoop loop(director);
    // The timer fires within the first frame and adds a move exactly one frame long. Had that
    // frame's time counted, the node would already be at 10 when it ended; the second frame
    // completes the move instead.
    node->scheduleOnce(
        [&](float) { node->runAction(engine::MoveBy::create(1.0f / 60, Vec2(10, 0))); }, 0,
        "start");
    loop.stepFrame();
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "its time starts when it was added";
    loop.stepFrame();
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

}  // namespace

/*
 * Checks the scene graph's Node, with Scene and Layer, by building small trees and looking at what
 * comes out. Drawing tests walk a tree with visit, which reaches draw on Probe nodes that note
 * order, transform and opacity in place of painting. Lifecycle tests drive a tree through onEnter
 * and through adding and removing nodes, and timer tests step the scheduler by hand with update,
 * so timing does not depend on a clock. The scheduler and the redraw flag are shared state reached
 * through NodeContext, which is why the tests run on a fixture that holds an engine context.
 */
#include "engine/scene/Node.h"

#include "engine/base/LogCapture.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AffineTransform;
using engine::DrawList;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

// Records the order it is drawn in and the world transform and opacity it
// was drawn with.
class Probe : public Node {
public:
    // The probe does not own the log, so the vector must outlive it. The tests declare the log
    // before the nodes, so it is destroyed after them.
    explicit Probe(std::string name, std::vector<std::string>* log) : log_(log) { setName(name); }
    // Without a log the probe is silent and keeps just the transform and opacity of its last draw.
    static RefPtr<Probe> make(const std::string& name, std::vector<std::string>* log = nullptr) {
        return engine::makeRef<Probe>(name, log);
    }
    void draw(DrawList&, const AffineTransform& toWorld, uint8_t opacity) override {
        if (log_) log_->push_back(getName());
        lastToWorld = toWorld;
        lastOpacity = opacity;
    }
    void onEnter() override {
        // Logged before the base call so that a parent's line stands ahead of its children's, as
        // the lifecycle test expects.
        if (log_) log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        if (log_) log_->push_back("exit " + getName());
        Node::onExit();
    }
    AffineTransform lastToWorld;
    // Stays 0 until the first draw, so a probe that was skipped cannot pass a check for 128 or
    // 255.
    uint8_t lastOpacity = 0;

private:
    std::vector<std::string>* log_;
};

// The tolerance absorbs float rounding from rotation and scaling. EXPECT does not stop the test,
// so both coordinates are reported when both are off.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4);
}

// Googletest builds a new fixture object for each test, and the locals of a test body are
// destroyed before it, so the references a test holds are released while engine_ still exists.
class NodeTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
};

TEST_F(NodeTest, DrawsByZOrderThenOrderOfAdding) {
    std::vector<std::string> log;
    auto root = Probe::make("root", &log);
    root->addChild(Probe::make("a", &log), 1);
    root->addChild(Probe::make("below", &log), -1);
    root->addChild(Probe::make("b", &log), 1);
    root->addChild(Probe::make("zero", &log), 0);
    root->addChild(Probe::make("c", &log), 1);
    DrawList list;
    root->visit(list, AffineTransform::identity());
    // Negative z comes before the parent, zero and up after it. Equal z keeps the order of adding:
    // a, b and c share z 1 and stay in that order, although zero was added between b and c.
    EXPECT_EQ(log, (std::vector<std::string>{"below", "root", "zero", "a", "b", "c"}));

    // A new z moves the child behind the others that already have it.
    log.clear();
    root->getChildByName("a")->setLocalZOrder(-1);
    root->getChildByName("zero")->setLocalZOrder(1);
    root->visit(list, AffineTransform::identity());
    // At -1, a lands after below, which was there first. At 1, zero lands after b and c, although
    // it was added before c.
    EXPECT_EQ(log, (std::vector<std::string>{"below", "a", "root", "b", "c", "zero"}));
    // ASSERT rather than EXPECT, because front() on an empty list is undefined. The next check
    // shows that the child list itself is kept in drawing order.
    ASSERT_EQ(root->getChildrenCount(), 5u);
    EXPECT_EQ(root->getChildren().front()->getName(), "below");
}

TEST_F(NodeTest, InvisibleSubtreesAreSkippedAndOpacityCascadesOnlyWhenAsked) {
    std::vector<std::string> log;
    auto root = Probe::make("root", &log);
    auto hidden = Probe::make("hidden", &log);
    // This child is itself visible; it must be skipped solely because its parent is hidden.
    hidden->addChild(Probe::make("under hidden", &log));
    hidden->setVisible(false);
    root->addChild(hidden);
    auto half = Probe::make("half", &log);
    half->setOpacity(128);
    auto child = Probe::make("child", &log);
    half->addChild(child);
    root->addChild(half);
    DrawList list;
    root->visit(list, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"root", "half", "child"}));
    EXPECT_EQ(half->lastOpacity, 128);
    // The parent is drawn at 128 while the child keeps its own 255, because cascading has not been
    // switched on yet.
    EXPECT_EQ(child->lastOpacity, 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    half->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    root->visit(list, AffineTransform::identity());
    // With cascading the two opacities multiply as fractions of 255: 128 * 128 / 255 is about
    // 64.25, which becomes 64.
    EXPECT_EQ(child->lastOpacity, 64);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, TagAndNameLookupsFindTheFirstChildInDrawingOrder) {
    auto root = Node::create();
    auto late = Node::create();
    auto early = Node::create();
    // Added first but at z 5, while early follows at z 0 with the same tag 7. A search in order of
    // adding would return late, so the two can be told apart.
    root->addChild(late.get(), 5, 7);
    root->addChild(early.get(), 0, 7);
    early->setName("x");
    late->setName("x");
    EXPECT_EQ(root->getChildByTag(7), early.get());
    EXPECT_EQ(root->getChildByName("x"), early.get());
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(early->getParent(), root.get());
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // Each box belongs to a 40 by 20 node at (100, 200), scaled and turned about its anchor.
    // Centred and scaled by (2, 0.5), the size is 80 by 10 and the corner (100 - 40, 200 - 5) =
    // (60, 195). With the top right anchor, x runs from -40 to 0 relative to it; the flip makes
    // that 0 to 40, so the box starts at x 100. The quarter turn swaps the sides to 20 by 40
    // around the same centre.
    const Case cases[] = {
        {"corner anchor", {0, 0}, false, 1, 1, 0, {100, 200, 40, 20}},
        {"centred", {0.5f, 0.5f}, false, 1, 1, 0, {80, 190, 40, 20}},
        {"centred, scaled", {0.5f, 0.5f}, false, 2, 0.5f, 0, {60, 195, 80, 10}},
        {"top right, flipped", {1, 1}, false, -1, 1, 0, {100, 180, 40, 20}},
        {"anchor ignored", {0.5f, 0.5f}, true, 1, 1, 0, {100, 200, 40, 20}},
        {"quarter turn about the centre", {0.5f, 0.5f}, false, 1, 1, 90, {90, 180, 20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setPosition(100, 200);
        n->setAnchorPoint(c.anchor);
        // When the anchor is ignored, the node's corner lands on the position, so a centred anchor
        // gives (100, 200) instead of (80, 190).
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        expectRect(n->getBoundingBox(), c.box);
    }
}

// A node remembers its transform and box between changes: every geometry
// setter must make it measure again, here and for its children's world
// points.
TEST_F(NodeTest, BoxAndTransformAskedBeforeAChangeFollowIt) {
    const struct {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, and one row can then be
        // applied to two separate nodes.
        void (*change)(Node&);
    } changes[] = {
        {"position", [](Node& n) { n.setPosition(130, 170); }},
        {"anchor", [](Node& n) { n.setAnchorPoint(Vec2(1, 0)); }},
        {"anchor ignored", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
        {"content size", [](Node& n) { n.setContentSize(Size(60, 10)); }},
        {"scale", [](Node& n) { n.setScale(0.88f); }},
        {"x scale", [](Node& n) { n.setScaleX(3); }},
        {"y scale", [](Node& n) { n.setScaleY(-2); }},
        {"rotation", [](Node& n) { n.setRotation(30); }},
    };
    // Both nodes start from the box (80, 190) with size 40 by 20. A new row must move that box, or
    // the check on the change below fails.
    auto place = [](Node& n) {
        n.setContentSize(Size(40, 20));
        n.setPosition(100, 200);
        n.setAnchorPoint(Vec2(0.5f, 0.5f));
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        auto asked = Node::create();
        auto askedChild = Node::create();
        asked->addChild(askedChild);
        place(*asked);
        // Asking for the box and the child's world point here makes the node work out its
        // transform before the change. Without these two calls nothing could be remembered, and a
        // setter that forgot to invalidate would go unnoticed.
        const Rect before = asked->getBoundingBox();
        const Vec2 worldBefore = askedChild->convertToWorldSpace(Vec2(5, 5));
        c.change(*asked);

        // The twin reaches the same final state but is asked nothing until after the change, so
        // its answers are worked out afresh and serve as the expected values.
        auto fresh = Node::create();
        auto freshChild = Node::create();
        fresh->addChild(freshChild);
        place(*fresh);
        c.change(*fresh);
        const Rect after = fresh->getBoundingBox();
        // If the box did not move, a stale answer would equal the right one and the comparison
        // below would prove nothing.
        EXPECT_FALSE(after == before) << "the change moves the box";
        expectRect(asked->getBoundingBox(), after);
        // The child itself was never changed; its world point has to follow its parent's new
        // transform.
        expectNear(askedChild->convertToWorldSpace(Vec2(5, 5)),
                   freshChild->convertToWorldSpace(Vec2(5, 5)));
        // Goes the other way, from world to node, so a remembered inverse is checked as well.
        expectNear(asked->convertToNodeSpace(worldBefore), fresh->convertToNodeSpace(worldBefore));
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertThroughEveryParent) {
    auto root = Node::create();
    root->setPosition(10, 20);
    root->setScale(2);
    auto child = Node::create();
    child->setContentSize(Size(50, 50));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100, 100);
    child->setRotation(90);  // clockwise: node +x points down in the parent
    root->addChild(child);

    // Node (25, 25) is the anchor: at (100, 100) in the parent, then scaled.
    expectNear(child->convertToWorldSpace(Vec2(25, 25)), Vec2(210, 220));
    // Ten units along node +x from the anchor become ten down in the parent, (100, 90), and the
    // root turns that into (10 + 2 * 100, 20 + 2 * 90) = (210, 200).
    expectNear(child->convertToWorldSpace(Vec2(35, 25)), Vec2(210, 200));
    expectNear(child->convertToNodeSpace(Vec2(210, 200)), Vec2(35, 25));
    // A hit test: the world point inside the content rectangle.
    const Vec2 inside = child->convertToNodeSpace(Vec2(200, 230));
    // World (200, 230) is (95, 105) in the root, 5 left of and 5 above the anchor, which is (20,
    // 20) in the turned node.
    EXPECT_TRUE(Rect(0, 0, 50, 50).containsPoint(inside));
    // This point is (130, 100) in the root and (25, 55) in the node, so it misses the top edge at
    // 50.
    const Vec2 outside = child->convertToNodeSpace(Vec2(270, 220));
    EXPECT_FALSE(Rect(0, 0, 50, 50).containsPoint(outside));

    // Drawing uses the same transform.
    auto probe = Probe::make("p");
    // The probe keeps its default placement, so its space coincides with the child's and the same
    // point must land on the same world position.
    child->addChild(probe);
    DrawList list;
    root->visit(list, AffineTransform::identity());
    expectNear(probe->lastToWorld.apply(Vec2(35, 25)), Vec2(210, 200));

    // A collapsed node cannot be inverted; conversions do not blow up.
    child->setScale(0);
    const Vec2 p = child->convertToNodeSpace(Vec2(1, 2));
    // Zero scale squeezes the node into a single point, so there is no one right answer to compare
    // with and the check asks for finite numbers alone.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeTest, SceneAndLayerCoverTheWindowFromTheirCorner) {
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    EXPECT_EQ(scene->getContentSize(), engine::NodeContext::winSize());
    EXPECT_EQ(layer->getContentSize(), engine::NodeContext::winSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(0, -30);
    // The anchor is ignored, so the position is the corner of the box; the size is that of the
    // test context's window.
    expectRect(layer->getBoundingBox(), Rect(0, -30, 640, 960));
    EXPECT_STREQ(scene->getClassName(), "Scene");
    EXPECT_STREQ(layer->getClassName(), "Layer");
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningTree) {
    std::vector<std::string> log;
    auto scene = engine::Scene::create();
    auto parent = Probe::make("parent", &log);
    auto child = Probe::make("child", &log);
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_TRUE(log.empty()) << "nothing runs before the scene does";

    // Called by hand to set the tree running; it passes down to the nodes added earlier, parent
    // before child.
    scene->onEnter();
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    auto late = Probe::make("late", &log);
    // Adding under a running node enters the newcomer at once and does not enter its ancestors
    // again.
    child->addChild(late);
    EXPECT_EQ(log, (std::vector<std::string>{"enter late"}));

    log.clear();
    // Passing false leaves out the cleanup, yet the subtree still exits, down to late two levels
    // below.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit late"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddingRefusesNodesThatAlreadyHaveAPlaceAndLoops) {
    engine::LogCapture logs;
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // a heads the chain a, b, c and has no parent, so the loop is the one reason to refuse it
    // here.
    c->addChild(a);  // would make a loop
    a->addChild(a);
    Node::create()->addChild(b);  // b already has a parent
    a->addChild(static_cast<Node*>(nullptr));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    // One line for each refused call: the loop, the node added to itself, the second parent and
    // the null pointer.
    EXPECT_EQ(logs.lines().size(), 4u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsScheduledCallbacksOfTheSubtree) {
    auto& scheduler = engine::NodeContext::scheduler();
    auto root = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    root->addChild(child);
    int ticks = 0;
    // An interval of 0 fires on each update, so ticks counts the updates in which the timer was
    // still alive.
    grandchild->schedule([&](float) { ++ticks; }, 0, "tick");
    scheduler.update(0.1f);
    EXPECT_EQ(ticks, 1);

    // Without cleanup the subtree keeps its timers (it may be added back).
    root->removeChild(child.get(), false);
    scheduler.update(0.1f);
    EXPECT_EQ(ticks, 2);

    root->addChild(child);
    // Called without an argument it does clean up, and the cleanup reaches past child to the timer
    // of grandchild.
    root->removeAllChildren();
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    scheduler.update(0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, ANodeRemovingItselfInItsOwnCallbackLivesUntilItReturns) {
    auto& scheduler = engine::NodeContext::scheduler();
    auto root = Node::create();
    Node* self = nullptr;
    bool alive = false;
    {
        // The end of the scope releases this reference and leaves the parent as sole owner; self
        // is a raw pointer and keeps nothing alive.
        auto node = Node::create();
        self = node.get();
        root->addChild(node);
    }
    ASSERT_EQ(self->getReferenceCount(), 1u) << "only the parent holds it";
    // self is captured as a raw pointer on purpose: a RefPtr inside the callback would hold the
    // node too and spoil the reference count.
    self->scheduleOnce(
        [&](float) {
            self->removeFromParent();
            // Still safe to touch: the scheduler holds it until we return.
            alive = self->getParent() == nullptr && self->getReferenceCount() == 1u;
        },
        0, "leave");
    scheduler.update(0.016f);
    // The result comes out through a flag because self may dangle once update has returned.
    EXPECT_TRUE(alive);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovingDuringExitOfASiblingIsSafe) {
    std::vector<std::string> log;
    auto scene = engine::Scene::create();
    scene->onEnter();
    // Takes its sibling out of the tree from within its own onExit, so the parent's children
    // change while removeAllChildren is still working on them.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            if (victim) victim->removeFromParent();
            Node::onExit();
        }
    };
    auto remover = engine::makeRef<Remover>();
    auto victim = Probe::make("victim", &log);
    remover->victim = victim.get();
    // Both children have z 0, so the order of adding puts the remover first and the victim is
    // still a child when the remover exits.
    scene->addChild(remover);
    scene->addChild(victim);
    log.clear();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(victim->getParent(), nullptr);
    EXPECT_FALSE(victim->isRunning());
    // A single line shows that the victim exits once, although both the remover and
    // removeAllChildren set out to remove it.
    EXPECT_EQ(log, (std::vector<std::string>{"exit victim"}));
}

TEST_F(NodeTest, ChangesMarkTheFrameDirtyOnlyWhileRunning) {
    auto& ctx = engine::NodeContext::current();
    auto scene = engine::Scene::create();
    auto n = Node::create();
    // The tests clear this flag by hand before a step, so that a later check reflects what
    // happened since.
    ctx.needsRedraw = false;
    n->setPosition(5, 5);
    EXPECT_FALSE(ctx.needsRedraw) << "a node off the screen changes nothing visible";
    scene->onEnter();
    scene->addChild(n);
    EXPECT_TRUE(ctx.needsRedraw);
    ctx.needsRedraw = false;
    n->setPosition(5, 5);
    EXPECT_FALSE(ctx.needsRedraw) << "the same value changes nothing";
    n->setOpacity(10);
    EXPECT_TRUE(ctx.needsRedraw);
}

}  // namespace

/*
 * Drives a scroll view with synthetic touches and virtual time and checks how it answers. The
 * fixture starts a scene, puts the view in it and sends touches through the engine's dispatcher,
 * so claiming, dragging and pinching are tested together with the routing of input. Animated moves
 * progress as a test advances the headless loop. Results are read back from the content offset,
 * the zoom scale and the tracked touch count, from a delegate that counts callbacks, and from the
 * batches of a draw list.
 */
#include "engine/ui/ScrollView.h"

#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::AffineTransform;
using engine::DrawList;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;

// Counts callbacks, so a test can tell a single notification from a series of them. The fixture
// passes the view a plain pointer to its own instance.
class CountingDelegate : public engine::ScrollViewDelegate {
public:
    int scrolled = 0;
    int zoomed = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(ScrollView*) override { ++zoomed; }
};

// Draws one quad over its content, so the clip it was drawn under shows.
class Quad : public Node {
public:
    static RefPtr<Quad> make(const Size& size) {
        auto q = RefPtr<Quad>::adopt(new Quad());
        q->setContentSize(size);
        return q;
    }
    void draw(DrawList& list, const AffineTransform& toWorld, uint8_t) override {
        engine::DrawVertex v[4];
        // The corners go row by row, (0, 0), (width, 0), (0, height), (width, height), and not
        // around the rectangle.
        v[0].position = toWorld.apply(Vec2(0, 0));
        v[1].position = toWorld.apply(Vec2(getContentSize().width, 0));
        v[2].position = toWorld.apply(Vec2(0, getContentSize().height));
        v[3].position = toWorld.apply(Vec2(getContentSize().width, getContentSize().height));
        list.addQuad(nullptr, v);
    }
};

// A 200 x 100 view at (50, 60) over 600 x 300 of content, in a running
// scene; touches go through the engine's dispatcher on virtual time.
class ScrollViewTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        // The density is static and outlives a test, so it is reset both here and in TearDown.
        // With 0 the view falls back to 160 points per inch, which the seven-point thresholds
        // below rely on.
        ScrollView::setDisplayPixelsPerInch(0);
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        loop_.stepFrame();
        content_ = Quad::make(Size(600, 300));
        view_ = ScrollView::create(Size(200, 100), content_.get());
        ASSERT_TRUE(view_);
        view_->setPosition(Vec2(50, 60));
        view_->setDelegate(&delegate_);
        scene_->addChild(view_.get());
    }
    // Runs before the members are destroyed, so the fixture's references are given up while
    // engine_ still exists.
    void TearDown() override {
        view_ = RefPtr<ScrollView>();
        content_ = RefPtr<Quad>();
        scene_ = RefPtr<engine::Scene>();
        ScrollView::setDisplayPixelsPerInch(0);
    }

    static engine::EventDispatcher& input() { return engine::EventDispatcher::getInstance(); }
    // In the view's own coordinates.
    static Vec2 at(float x, float y) { return Vec2(50 + x, 60 + y); }
    static void down(int id, float x, float y) { input().dispatchTouchBegan(id, at(x, y)); }
    static void moveTo(int id, float x, float y) { input().dispatchTouchMoved(id, at(x, y)); }
    static void up(int id, float x, float y) { input().dispatchTouchEnded(id, at(x, y)); }

    // Members are initialised in the order they are declared, so the director is asked for after
    // engine_ has been set up.
    engine::HeadlessLoop loop_{engine::Director::getInstance()};
    RefPtr<engine::Scene> scene_;
    RefPtr<Quad> content_;
    RefPtr<ScrollView> view_;
    CountingDelegate delegate_;
};

TEST_F(ScrollViewTest, CreationRefusesSizesItCannotClip) {
    EXPECT_FALSE(ScrollView::create(Size(-1, 10)));
    // NaN compares false with everything, so a test for negative sizes alone would let it through.
    EXPECT_FALSE(ScrollView::create(Size(10, std::nanf(""))));
    // Without a content node the view still has a container, and its content size starts out as
    // the view's own size.
    auto plain = ScrollView::create(Size(10, 20));
    ASSERT_TRUE(plain);
    ASSERT_NE(plain->getContainer(), nullptr);
    EXPECT_EQ(plain->getContentSize(), Size(10, 20));
    EXPECT_EQ(plain->getDirection(), ScrollView::Direction::Both);
}

// Each round begins and ends one touch and reads the tracked count in between, which shows whether
// the view claimed it. Every round puts the view back, shown and in the scene, for the next one.
TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideWhileVisibleAndRunning) {
    struct Case {
        const char* name;
        Vec2 point;
        bool visible;
        bool inScene;
        bool claimed;
    };
    // The edge counts as inside: at(200, 100) is the view's top right corner and is claimed, while
    // y = 101, one point higher, is not.
    const Case cases[] = {
        {"inside", at(100, 50), true, true, true},
        {"on the edge", at(200, 100), true, true, true},
        {"left of the view", at(-1, 50), true, true, false},
        {"above the view", at(100, 101), true, true, false},
        {"hidden", at(100, 50), false, true, false},
        {"not in the running scene", at(100, 50), true, false, false},
    };
    for (const Case& c : cases) {
        view_->setVisible(c.visible);
        // Taken out without cleanup, as the same view is added again at the end of the round;
        // view_ keeps a reference in the meantime.
        if (!c.inScene) view_->removeFromParentAndCleanup(false);
        input().dispatchTouchBegan(1, c.point);
        EXPECT_EQ(view_->getTrackedTouchCount(), c.claimed ? 1u : 0u) << c.name;
        // The end is sent for unclaimed touches too, and must leave the count at zero.
        input().dispatchTouchEnded(1, c.point);
        EXPECT_EQ(view_->getTrackedTouchCount(), 0u) << c.name;
        if (!c.inScene) scene_->addChild(view_.get());
        view_->setVisible(true);
    }
}

TEST_F(ScrollViewTest, TracksAtMostTwoTouches) {
    down(1, 50, 50);
    down(2, 100, 50);
    // A third finger is turned away; it does not take the place of one already tracked.
    down(3, 150, 50);
    EXPECT_EQ(view_->getTrackedTouchCount(), 2u);
    EXPECT_FALSE(view_->isDragging()) << "two fingers pinch";
    up(3, 150, 50);
    up(1, 50, 50);
    up(2, 100, 50);
    EXPECT_EQ(view_->getTrackedTouchCount(), 0u);
}

// Runs one gesture in each direction mode. The finger travels the same path each time, and the
// mode decides which part of the movement reaches the offset.
TEST_F(ScrollViewTest, DragFollowsTheDirectionAfterTheStartThreshold) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 expected;
    };
    const Case cases[] = {
        {ScrollView::Direction::Horizontal, Vec2(-30, 0)},
        {ScrollView::Direction::Vertical, Vec2(0, 20)},
        {ScrollView::Direction::Both, Vec2(-30, 20)},
    };
    for (const Case& c : cases) {
        view_->setDirection(c.direction);
        view_->setContentOffset(Vec2(0, 0));
        down(1, 150, 40);
        // Moved by (-4, 2) since the touch began, about 4.5 points in all.
        moveTo(1, 146, 42);  // under 7 points along any direction: no drag yet
        EXPECT_FALSE(view_->isTouchMoved());
        EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
        // Now (-10, 10) from the start, so either axis alone is past the threshold of 7.
        moveTo(1, 140, 50);  // starts the drag; the first move only takes hold
        EXPECT_TRUE(view_->isTouchMoved());
        EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
        // From (140, 50) to (110, 70) is (-30, 20): horizontal keeps the x, vertical the y, both
        // keep the two.
        moveTo(1, 110, 70);
        EXPECT_EQ(view_->getContentOffset(), c.expected) << static_cast<int>(c.direction);
        // Leaving the view rectangle stops the content following.
        moveTo(1, 110, 170);
        EXPECT_EQ(view_->getContentOffset(), c.expected);
        up(1, 110, 170);
        // A y offset of 20 is past the upper bound of 0, so letting go there starts a move back.
        // Time is given to it here, before the next round sets an offset of its own.
        loop_.advance(1.0);
    }
}

// At the default 160 points per inch, 7/160 of an inch is 7 points. The first move covers 6.99 and
// the second just 0.01 more, so the distance has to be measured from where the touch began, and
// reaching exactly 7 is enough.
TEST_F(ScrollViewTest, DragStartsAtExactlySevenOneHundredSixtiethsOfAnInch) {
    view_->setDirection(ScrollView::Direction::Horizontal);
    down(1, 150, 50);
    moveTo(1, 143.01f, 50);
    EXPECT_FALSE(view_->isTouchMoved());
    moveTo(1, 143, 50);
    EXPECT_TRUE(view_->isTouchMoved());
    up(1, 143, 50);
}

TEST_F(ScrollViewTest, DragStartThresholdUsesTheDisplayDensity) {
    EXPECT_FLOAT_EQ(ScrollView::convertDistanceFromPointToInch(160), 1.0f);
    // 320 frame pixels per inch at 2 pixels per point: 160 points per inch again.
    engine::RenderView view(std::string(), Size(640, 960));
    view.setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    // The context will point at a local view, so the old pointer has to be put back before this
    // test returns. The checks in between are EXPECTs for that reason: a failing ASSERT would
    // leave early and skip the last line.
    const engine::RenderView* before = engine::NodeContext::current().renderView;
    engine::NodeContext::current().renderView = &view;
    ScrollView::setDisplayPixelsPerInch(320);
    EXPECT_FLOAT_EQ(ScrollView::convertDistanceFromPointToInch(160), 1.0f);
    // 160 pixels per inch at 2 pixels per point are 80 points per inch, so 160 points now span two
    // inches.
    ScrollView::setDisplayPixelsPerInch(160);
    EXPECT_FLOAT_EQ(ScrollView::convertDistanceFromPointToInch(160), 2.0f);
    // A negative density is stored as 0, the same as none set.
    ScrollView::setDisplayPixelsPerInch(-5);
    EXPECT_FLOAT_EQ(ScrollView::getDisplayPixelsPerInch(), 0.0f);
    engine::NodeContext::current().renderView = before;
}

TEST_F(ScrollViewTest, BouncesBackInsideItsBoundsWhenTheDragEnds) {
    // Bounds: x in [200 - 600, 0], y in [100 - 300, 0].
    EXPECT_EQ(view_->minContainerOffset(), Vec2(-400, -200));
    down(1, 20, 20);
    moveTo(1, 30, 20);
    // The move to x = 30 took hold of the content, so the offset is counted from there: (80 - 30,
    // 40 - 20) = (50, 20), past the upper bound on both axes.
    moveTo(1, 80, 40);
    ASSERT_EQ(view_->getContentOffset(), Vec2(50, 20));
    up(1, 80, 40);
    // Read after the release, so the calls made by the drag itself are left out of the comparison.
    const int before = delegate_.scrolled;
    // The extra 0.05 seconds carry the loop past the end of the bounce, so the offset can be
    // compared exactly.
    loop_.advance(ScrollView::kBounceDuration + 0.05);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
    EXPECT_GT(delegate_.scrolled, before + 1) << "every step of the way is told";
    // Inside the bounds nothing moves back (the first move only takes hold).
    view_->setContentOffset(Vec2(-100, -50));
    down(1, 100, 50);
    moveTo(1, 90, 50);
    // Ten points to the left of where the drag took hold: x goes from -100 to -110, well within
    // [-400, 0].
    moveTo(1, 80, 50);
    up(1, 80, 50);
    loop_.advance(1.0);
    EXPECT_EQ(view_->getContentOffset(), Vec2(-110, -50));
}

// At most one animated move may steer the offset at a time. Both halves interrupt a move midway
// and then run long enough for the old one to show itself if it were still going.
TEST_F(ScrollViewTest, AnimatedMoveIsReplacedByANewOneAndStoppedByAGrab) {
    view_->setContentOffsetInDuration(Vec2(-400, 0), 1.0f);
    loop_.advance(0.5);
    const float halfway = view_->getContentOffset().x;
    // An even pace would give about -200 here; the wide range leaves room for frame steps and
    // easing.
    EXPECT_LT(halfway, -100);
    EXPECT_GT(halfway, -300);
    view_->setContentOffsetInDuration(Vec2(0, -200), 0.5f);
    // The first move had 0.5 seconds left, so had it gone on, it would have pulled x to -400 by
    // now.
    loop_.advance(0.6);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -200));

    view_->setContentOffsetInDuration(Vec2(-400, -200), 1.0f);
    loop_.advance(0.5);
    down(1, 100, 50);
    // Read after the touch went down, so this is the place where the content was stopped. The move
    // had half its time left, and the second that follows would reveal any further motion.
    const Vec2 grabbed = view_->getContentOffset();
    loop_.advance(1.0);
    EXPECT_EQ(view_->getContentOffset(), grabbed);
    up(1, 100, 50);
}

// The fingers start 40 points apart, and each expected scale is their present distance divided by
// 40, then held within [0.5, 3].
TEST_F(ScrollViewTest, PinchZoomsByTheChangeOfDistanceWithinTheLimits) {
    view_->setZoomLimits(0.5f, 3.0f);
    down(1, 80, 50);
    down(2, 120, 50);
    EXPECT_FLOAT_EQ(view_->getTouchLength(), 40);
    moveTo(2, 160, 50);  // 80 apart: twice the start
    EXPECT_NEAR(view_->getZoomScale(), 2.0f, 1e-5);
    EXPECT_EQ(delegate_.zoomed, 1);
    moveTo(1, 40, 50);  // 120 apart: three times
    EXPECT_NEAR(view_->getZoomScale(), 3.0f, 1e-5);
    moveTo(1, 0, 50);  // 160 apart would be four: held at the limit
    EXPECT_NEAR(view_->getZoomScale(), 3.0f, 1e-5);
    moveTo(2, 10, 50);  // 10 apart: a quarter, held at half
    EXPECT_NEAR(view_->getZoomScale(), 0.5f, 1e-5);
    up(1, 0, 50);
    up(2, 10, 50);
}

// Both fingers start at the same point, so the starting distance is 0 and dividing 50 by it would
// give infinity. The scale has to stay at 1 instead, and the offset, which is worked out from the
// scale, has to stay finite.
TEST_F(ScrollViewTest, PinchFromOnePointDoesNotBreakTheScale) {
    down(1, 100, 50);
    down(2, 100, 50);
    moveTo(2, 150, 50);
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 1.0f);
    EXPECT_TRUE(std::isfinite(view_->getContentOffset().x));
    up(1, 100, 50);
    up(2, 150, 50);
}

TEST_F(ScrollViewTest, ZoomKeepsTheCentreOfTheViewInPlace) {
    view_->setContentOffset(Vec2(-100, -50));
    const Vec2 centre = view_->convertToWorldSpace(Vec2(100, 50));
    // With the offset at (-100, -50), the container point under the centre is (200, 100). At twice
    // the size that point lies at (400, 200) from the container's origin, so the offset has to
    // become (-300, -150) to keep it in place.
    const Vec2 underCentre = view_->getContainer()->convertToNodeSpace(centre);
    view_->setZoomScale(2.0f);
    const Vec2 after = view_->getContainer()->convertToWorldSpace(underCentre);
    EXPECT_NEAR(after.x, centre.x, 1e-3);
    EXPECT_NEAR(after.y, centre.y, 1e-3);
    // Setting the scale directly tells the delegate, just as a pinch does.
    EXPECT_EQ(delegate_.zoomed, 1);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    DrawList list;
    // Visited by hand with an identity transform, so the clip is expected in the scene's
    // coordinates, at the view's position. The content is larger than the view, and its single
    // quad makes the single batch.
    view_->visit(list, AffineTransform::identity());
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_TRUE(list.batches()[0].clipped);
    EXPECT_EQ(list.batches()[0].clip, Rect(50, 60, 200, 100));
    EXPECT_FALSE(list.isClipped()) << "the clip is popped after the view";

    view_->setClippingToBounds(false);
    DrawList open;
    view_->visit(open, AffineTransform::identity());
    ASSERT_EQ(open.batches().size(), 1u);
    EXPECT_FALSE(open.batches()[0].clipped);
}

// A touch whose end does not reach the view normally must not stay tracked, or it would take up
// one of the two places and turn the next drag into a pinch. Both parts use touch id 1 again and
// expect a count of exactly 1.
TEST_F(ScrollViewTest, GestureCutShortByHidingOrLeavingTheSceneBlocksNoLaterOne) {
    down(1, 100, 50);
    moveTo(1, 80, 50);
    view_->setVisible(false);
    up(1, 80, 50);
    view_->setVisible(true);
    down(1, 100, 50);
    EXPECT_EQ(view_->getTrackedTouchCount(), 1u);
    up(1, 100, 50);

    // Taken off the scene mid-drag, the end goes nowhere.
    down(1, 100, 50);
    moveTo(1, 80, 50);
    ASSERT_TRUE(view_->isTouchMoved());
    view_->removeFromParentAndCleanup(false);
    up(1, 80, 50);
    scene_->addChild(view_.get());
    // The drag state has to be gone although the view was out of the scene when the finger was
    // lifted.
    EXPECT_FALSE(view_->isDragging());
    down(1, 100, 50);
    EXPECT_EQ(view_->getTrackedTouchCount(), 1u);
    up(1, 100, 50);
}

}  // namespace

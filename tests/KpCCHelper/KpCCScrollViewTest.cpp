/*
 * Runs the paged scroll view in a live scene and checks its offsets, current page, notices and the
 * pages it keeps. Touches enter through the engine's dispatcher and time passes only when the
 * headless loop is advanced, so a snap can be looked at halfway. The delegate supplies counted
 * pages and writes down what the view asks and reports. A typical test shows the view, rests on a
 * page, sends a gesture, advances the loop and compares. The delegate's settings must be made
 * before the view is created, because page count and size are asked for once, at set-up.
 */
#include "KpCCHelper/KpCCScrollView.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

// A page that counts how often it is made and freed, so that a page freed
// twice or never shows up in the counts (and a double free under ASan).
class CountedPage : public engine::Layer {
public:
    // Static because the view frees pages out of the test's sight; they outlast a test, so SetUp()
    // resets them. A multiset keeps a page that was made twice without being freed as two entries,
    // which a set would hide.
    static int made;
    static int freed;
    static std::multiset<int> alive;
    explicit CountedPage(int index) : index_(index) {
        ++made;
        alive.insert(index);
    }
    ~CountedPage() override {
        ++freed;
        // Erases one entry through the iterator; erasing by value would remove all entries with
        // this index and hide a duplicate.
        alive.erase(alive.find(index_));
    }

private:
    int index_;
};
int CountedPage::made = 0;
int CountedPage::freed = 0;
std::multiset<int> CountedPage::alive;

// Both tags differ from 0, which getPressedTag() gives when no item is pressed.
constexpr int kItemA = 7;
constexpr int kItemB = 8;

// Pages of the page size; each has two tappable items, A at (50, 50) and B
// at (200, 50) in the page, both 100 x 100 points.
class RecordingDelegate : public KpCCScrollViewDelegate {
public:
    // Read by the view when it is created, so a test changes it before show().
    int pageCount = 5;
    Size pageSize = Size(320, 240);
    bool windowSizedPages = false;
    bool supplyNothing = false;
    int countAsked = 0;
    int sizeAsked = 0;
    // Kept apart from events, so that restOn() can clear the notices without losing the record of
    // pages asked for.
    std::vector<int> created;
    std::vector<std::string> events;

    // The request is recorded even when nothing is supplied. In that case layer and tags stay as
    // they were passed in, which is how a delegate leaves a page empty.
    void scrollViewCreatePage(int pageIndex, RefPtr<Node>& layer, std::vector<int>& tags) override {
        created.push_back(pageIndex);
        if (supplyNothing) return;
        auto page = RefPtr<CountedPage>::adopt(new CountedPage(pageIndex));
        // A layer is window-sized unless told otherwise.
        if (!windowSizedPages) page->setContentSize(pageSize);
        // A larger layer is centred on its slot, so the page's corner lies half the surplus inside
        // it: a layer 480 high over a page 240 high puts the items 120 further up. Without this
        // the items would not show at the same place for both kinds of page.
        Vec2 origin = windowSizedPages ? Vec2((page->getContentSize().width - pageSize.width) / 2,
                                              (page->getContentSize().height - pageSize.height) / 2)
                                       : Vec2();
        addItem(page.get(), kItemA, origin + Vec2(50, 50));
        addItem(page.get(), kItemB, origin + Vec2(200, 50));
        tags = {kItemA, kItemB};
        layer = page;
    }
    void scrollViewPageItemTouched(int pageIndex, int tag) override {
        events.push_back("touched " + std::to_string(pageIndex) + " " + std::to_string(tag));
    }
    int scrollViewPageCount() override {
        ++countAsked;
        return pageCount;
    }
    void scrollViewDidEndOnPage(int pageIndex) override {
        events.push_back("end " + std::to_string(pageIndex));
    }
    Size scrollViewPageSize() override {
        ++sizeAsked;
        return pageSize;
    }

private:
    // The position is the item's lower left corner, so A covers x from 50 to 150 and B from 200 to
    // 300, with a gap between them.
    static void addItem(Node* page, int tag, const Vec2& corner) {
        auto item = Node::create();
        item->setContentSize(Size(100, 100));
        item->setPosition(corner);
        item->setTag(tag);
        page->addChild(item.get());
    }
};

// The view sits at (0, 100) in a running scene; touches go through the
// engine's dispatcher on virtual time.
class KpCCScrollViewTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    // Away from 0, so that mixing up world and view coordinates gives wrong results instead of
    // passing unseen.
    static constexpr float kBottom = 100;

    void SetUp() override {
        CountedPage::made = CountedPage::freed = 0;
        CountedPage::alive.clear();
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        loop_.stepFrame();
    }
    void TearDown() override {
        // The fixture gives up its references while the delegate and the engine still exist.
        // Members are destroyed in reverse order of declaration, so engine_, declared first, goes
        // last.
        view_ = RefPtr<KpCCScrollView>();
        scene_ = RefPtr<engine::Scene>();
    }

    KpCCScrollView* show() {
        // The view works with a pointer to delegate_, which therefore has to outlive it. A second
        // call replaces view_ but leaves the earlier view in the scene; a test that shows twice
        // removes the old one itself.
        view_ = KpCCScrollView::create(&delegate_);
        if (!view_) return nullptr;
        view_->setPosition(Vec2(0, kBottom));
        scene_->addChild(view_.get());
        return view_.get();
    }
    // Rests on the page, its layers made, the move over.
    void restOn(int page) {
        view_->scrollToPage(page);
        // Long enough for the longest way: from page 0 to 4 it is 1280 + 192 points, about 1.05 s
        // at 1400 points per second.
        loop_.advance(2.0);
        // Reaching a page is itself reported, so that notice is dropped before the gesture under
        // test.
        delegate_.events.clear();
    }

    // Points inside the view: x across the page, y above its bottom (the
    // middle of the items by default).
    static Vec2 at(float x, float y) { return Vec2(x, kBottom + y); }
    static engine::EventDispatcher& input() { return engine::EventDispatcher::getInstance(); }
    void down(float x, float y = 100) { input().dispatchTouchBegan(1, at(x, y)); }
    void moveTo(float x, float y = 100) { input().dispatchTouchMoved(1, at(x, y)); }
    void up(float x, float y = 100) { input().dispatchTouchEnded(1, at(x, y)); }
    void cancel(float x, float y = 100) { input().dispatchTouchCancelled(1, at(x, y)); }
    // Down at x, a first move of 10 points (it only starts the drag), then
    // moves of `step` each to the end: the content follows by `dx` in all.
    void dragBy(float x, float dx, int steps = 1) {
        down(x);
        // The 10 points come on top of dx: dragBy(200, -20) goes from 200 to 190 and then to 170,
        // and the offset changes by 20. The finger stays down, and the caller lifts it, usually at
        // that last point.
        float start = x + (dx < 0 ? -10 : 10);
        moveTo(start);
        // Each position is worked out from the start and not from the previous one, so rounding
        // does not add up over many steps.
        for (int i = 1; i <= steps; ++i) moveTo(start + dx * i / steps);
    }
    float offsetX() const { return view_->getContentOffset().x; }

    engine::HeadlessLoop loop_{engine::Director::getInstance()};
    RefPtr<engine::Scene> scene_;
    RecordingDelegate delegate_;
    RefPtr<KpCCScrollView> view_;
};

TEST_F(KpCCScrollViewTest, CreationWithoutDelegateAssertsAndGivesNothing) {
    // Has to exist before create() runs, or the assertion's message would be missed.
    engine::LogCapture log;
    EXPECT_FALSE(KpCCScrollView::create(nullptr));
    EXPECT_EQ(log.count("KpCCScrollViewDelegate == NULL"), 1);
}

TEST_F(KpCCScrollViewTest, SetUpAsksOnceAndMakesTheFirstTwoPages) {
    KpCCScrollView* view = show();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(delegate_.countAsked, 1);
    EXPECT_EQ(delegate_.sizeAsked, 1);
    EXPECT_EQ(view->getPageCount(), 5);
    EXPECT_EQ(view->getCurPageIndex(), 0);
    EXPECT_EQ(view->getViewSize(), Size(320, 240));
    EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::Horizontal);
    EXPECT_EQ(delegate_.created, (std::vector<int>{0, 1}));
    // Pages are centred on their slots in the container.
    ASSERT_NE(view->getPage(1), nullptr);
    // Slot 1 begins at 320, so its centre is at 320 + 160 = 480, and half the height of 240 is
    // 120.
    Node* page1 = view->getPage(1)->layer.get();
    EXPECT_EQ(page1->getParent(), view->getContainer());
    EXPECT_EQ(page1->getPosition(), Vec2(480, 120));
    EXPECT_EQ(page1->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(page1->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(view->getPage(2), nullptr);
}

TEST_F(KpCCScrollViewTest, DragOfTwentyMovesOnAndTheDelegateHearsAfterTheScroll) {
    show();
    restOn(2);
    ASSERT_FLOAT_EQ(offsetX(), -640);
    dragBy(200, -20);
    ASSERT_FLOAT_EQ(offsetX(), -660);
    up(170);
    EXPECT_EQ(view_->getCurPageIndex(), 3);
    // d = 300 + 0.6 * 320 = 492 points at 1400 per second: 0.351 s.
    loop_.advance(0.34);
    EXPECT_TRUE(delegate_.events.empty());
    // At 0.34 s the scroll is just short of its 0.351 s, so it is neither there nor reported; 0.37
    // s is past it.
    EXPECT_GT(offsetX(), -960);
    loop_.advance(0.03);
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"end 3"}));
    EXPECT_FLOAT_EQ(offsetX(), -960);
    loop_.advance(1.0);
    // Another second brings no second notice.
    EXPECT_EQ(delegate_.events.size(), 1u);
}

TEST_F(KpCCScrollViewTest, DragOfFiveSnapsBackAtOneAndAHalfTimesTheDuration) {
    show();
    restOn(2);
    dragBy(200, -5);
    ASSERT_FLOAT_EQ(offsetX(), -645);
    up(185);
    EXPECT_EQ(view_->getCurPageIndex(), 2);
    // Plain: (5 + 192) / 1400 = 0.141 s; back to the same page: 0.211 s.
    loop_.advance(0.16);
    // 0.16 s is past the plain duration, so being more than half a point away proves the slower
    // run. After 0.23 s in all the snap must be over.
    EXPECT_LT(offsetX(), -640.5f);
    loop_.advance(0.07);
    EXPECT_FLOAT_EQ(offsetX(), -640);
    loop_.advance(1.0);
    EXPECT_TRUE(delegate_.events.empty()) << "no page change, no notice";
}

TEST_F(KpCCScrollViewTest, NewScrollCancelsAPendingNotice) {
    show();
    view_->scrollToPage(1);
    loop_.advance(0.1);
    view_->scrollToPage(3);
    // The current page changes as soon as a scroll starts, not when it arrives.
    EXPECT_EQ(view_->getCurPageIndex(), 3);
    loop_.advance(2.0);
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"end 3"}));
    // Even a scroll back to the page being reached drops its notice.
    delegate_.events.clear();
    view_->scrollToPage(4);
    loop_.advance(0.1);
    // Page 4 is already the current one, so this scroll counts as no page change and brings no
    // notice of its own, while the pending one is cancelled.
    view_->scrollToPage(4);
    loop_.advance(2.0);
    EXPECT_EQ(view_->getCurPageIndex(), 4);
    EXPECT_TRUE(delegate_.events.empty());
}

TEST_F(KpCCScrollViewTest, ScrollToAPageOutsideTheRangeGoesToTheNearestPage) {
    show();
    view_->scrollToPage(9);
    EXPECT_EQ(view_->getCurPageIndex(), 4);
    loop_.advance(2.0);
    EXPECT_FLOAT_EQ(offsetX(), -1280);
    view_->scrollToPage(-3);
    EXPECT_EQ(view_->getCurPageIndex(), 0);
    loop_.advance(2.0);
    // The notices carry the clamped pages, not the 9 and -3 that were asked for.
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"end 4", "end 0"}));
    ASSERT_NE(view_->getPage(0), nullptr);
    EXPECT_TRUE(view_->getPage(0)->layer);
}

// The moves are the finger's way after the drag has started, and the offsets are the container's x
// after each of them.
struct DampCase {
    const char* name;
    int pages;
    int restPage;
    float firstMove;
    float secondMove;
    float offsetAfterFirst;
    float offsetAfterSecond;
};

// The factor is taken from the overshoot before a move. A first move of 160 from rest therefore
// passes in full and the next one is stopped, while 80 followed by 80 gives 80 + 80 * 0.5 = 120.
// On the middle page -640 + 100 = -540 passes undamped.
TEST_F(KpCCScrollViewTest, DragsPastTheEdgesAreDampedToNothingAtHalfAPage) {
    const DampCase cases[] = {
        // Full speed at rest; at 160 of overshoot (half of 320) the factor is 0.
        {"first page, right", 5, 0, 160, 50, 160, 160},
        {"first page, right, half way", 5, 0, 80, 80, 80, 120},
        {"last page, left", 5, 4, -160, -50, -1440, -1440},
        {"single page, left", 1, 0, -80, -80, -80, -120},
        {"single page, right", 1, 0, 160, 40, 160, 160},
        {"middle page is not damped", 5, 2, 100, 100, -540, -440},
    };
    for (const DampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned into the same object, so the pointer that the view holds stays valid.
        delegate_ = RecordingDelegate();
        delegate_.pageCount = c.pages;
        // The view of the row before would otherwise stay in the scene and get the touches as
        // well.
        if (view_) view_->removeFromParent();
        show();
        restOn(c.restPage);
        // Starts near the edge opposite to the drag, so the whole way fits the view: 5 + 10 + 160
        // + 50 = 225 of 320.
        const float x = c.firstMove > 0 ? 5 : 315;
        down(x);
        const float start = x + (c.firstMove > 0 ? 10 : -10);
        moveTo(start);
        moveTo(start + c.firstMove);
        EXPECT_FLOAT_EQ(offsetX(), c.offsetAfterFirst);
        moveTo(start + c.firstMove + c.secondMove);
        EXPECT_FLOAT_EQ(offsetX(), c.offsetAfterSecond);
        up(start + c.firstMove + c.secondMove);
        loop_.advance(1.0);
        if (c.pages == 1) {
            EXPECT_EQ(view_->getCurPageIndex(), 0);
        }
    }
}

TEST_F(KpCCScrollViewTest, SinglePageAlwaysSnapsBack) {
    delegate_.pageCount = 1;
    show();
    // 200 points would be far more than enough to change pages, but page 0 is also the last.
    dragBy(250, -200);
    up(40);
    loop_.advance(1.0);
    EXPECT_EQ(view_->getCurPageIndex(), 0);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_TRUE(delegate_.events.empty());
}

TEST_F(KpCCScrollViewTest, TapUnderTheDragThresholdTouchesTheItemOnce) {
    show();
    restOn(1);
    down(100);  // item A
    EXPECT_EQ(view_->getPressedTag(), kItemA);
    moveTo(106);  // 6 points: under 7/160 inch at 160 points per inch
    EXPECT_EQ(view_->getPressedTag(), kItemA);
    EXPECT_FLOAT_EQ(offsetX(), -320);
    up(106);
    // The notice names the page and the item's tag, and comes with the release itself, before any
    // time has passed.
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"touched 1 7"}));
    EXPECT_EQ(view_->getPressedTag(), 0);
    loop_.advance(1.0);
    EXPECT_EQ(delegate_.events.size(), 1u);
}

TEST_F(KpCCScrollViewTest, TapThatTurnsIntoADragTouchesNothing) {
    show();
    down(100);
    ASSERT_EQ(view_->getPressedTag(), kItemA);
    moveTo(108);  // 8 points: the drag starts
    EXPECT_EQ(view_->getPressedTag(), 0);
    // The finger is over item A again but the press is gone for good. The content followed by 8
    // points, under the rule of 10, so it snaps back to page 0.
    moveTo(100);  // back over the item
    up(100);
    loop_.advance(1.0);
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_FLOAT_EQ(offsetX(), 0);
}

TEST_F(KpCCScrollViewTest, TapEndingJustOffTheItemTouchesNothing) {
    show();
    down(296);  // item B spans 200..300
    EXPECT_EQ(view_->getPressedTag(), kItemB);
    // 6 points do not start a drag, so the press is still on when the finger lifts at 302, just
    // past the item's right edge at 300. It is the place of the release that denies the touch.
    moveTo(302);
    up(302);
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_EQ(view_->getPressedTag(), 0);
}

TEST_F(KpCCScrollViewTest, CancelledTouchKeepsThePressedItemAndSnaps) {
    show();
    restOn(1);
    down(230);
    ASSERT_EQ(view_->getPressedTag(), kItemB);
    cancel(230);
    // Unlike a release, a cancel leaves the pressed tag as it is, yet reports no touched item.
    EXPECT_EQ(view_->getPressedTag(), kItemB);
    loop_.advance(1.0);
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_FLOAT_EQ(offsetX(), -320);
    // A dragged gesture that is cancelled still snaps to a page.
    dragBy(200, -40);
    cancel(150);
    // The content went 40 points past the rest offset of page 1, so the cancel moves on exactly as
    // a release would.
    EXPECT_EQ(view_->getCurPageIndex(), 2);
}

TEST_F(KpCCScrollViewTest, TouchElsewhereDuringAGestureLeavesItAlone) {
    show();
    restOn(1);
    // A drag of 40 to the left with a second finger landing outside the view.
    dragBy(200, -40);
    input().dispatchTouchBegan(2, Vec2(100, kBottom + 300));
    // The offset noted at the first touch must survive the second one. Were it replaced by the
    // current -360, the drag would count as 0 points and the view would fall back to page 1.
    EXPECT_FLOAT_EQ(view_->getTouchBeganOffset().x, -320);
    up(150);
    EXPECT_EQ(view_->getCurPageIndex(), 2);
    input().dispatchTouchEnded(2, Vec2(100, kBottom + 300));
    // A press on an item survives a touch elsewhere, too.
    loop_.advance(1.0);
    down(100);
    input().dispatchTouchBegan(2, Vec2(100, kBottom + 300));
    EXPECT_EQ(view_->getPressedTag(), kItemA);
    up(100);
    // "end 2" belongs to the first gesture, reported while the loop advanced, and the touch to the
    // second.
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"end 2", "touched 2 7"}));
}

TEST_F(KpCCScrollViewTest, ItemsAreHitWhereTheyShowOnALayerLargerThanThePage) {
    delegate_.windowSizedPages = true;
    show();
    ASSERT_NE(view_->getPage(0), nullptr);
    // Makes sure that the layer really differs in size from the page; otherwise the test would
    // prove nothing.
    ASSERT_NE(view_->getPage(0)->layer->getContentSize(), Size(320, 240));
    down(100);
    EXPECT_EQ(view_->getPressedTag(), kItemA);
    up(100);
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"touched 0 7"}));
}

// With no pages the current index is still 0, so it does not name an existing page here. Dragging
// and scrolling must leave the offset at 0 and report nothing.
TEST_F(KpCCScrollViewTest, NoPagesGiveAnEmptyViewThatStaysOnPageZero) {
    delegate_.pageCount = 0;
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(view_->getPageCount(), 0);
    EXPECT_TRUE(delegate_.created.empty());
    dragBy(250, -100);
    up(140);
    view_->scrollToPage(3);
    loop_.advance(1.0);
    EXPECT_EQ(view_->getCurPageIndex(), 0);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_TRUE(delegate_.events.empty());
}

TEST_F(KpCCScrollViewTest, PagesLiveOnlyNearTheCurrentPageAndAreFreedOnce) {
    show();
    // Indexed by the current page: the page itself and its neighbours, cut off at both ends.
    const std::multiset<int> nearOf[] = {{0, 1}, {0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4}};
    // Goes up and down one page at a time, then jumps from 0 to 4, where all the old pages must go
    // at once.
    for (int page : {1, 2, 3, 4, 3, 2, 1, 0, 4}) {
        view_->scrollToPage(page);
        loop_.advance(0.5);
        EXPECT_EQ(CountedPage::alive, nearOf[page]) << "on page " << page;
        EXPECT_LE(CountedPage::alive.size(), 3u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(view_->getPage(i) != nullptr, nearOf[page].count(i) == 1);
        }
    }
    EXPECT_GT(CountedPage::freed, 0) << "far pages are dropped while scrolling";
    // Each request gave exactly one page, so nothing was made that the delegate was not asked for.
    EXPECT_EQ(CountedPage::made, static_cast<int>(delegate_.created.size()));
    // The pages still present go with the view.
    view_->removeFromParent();
    // The scene and view_ each held the view, so it and its remaining pages go only after both
    // have let go.
    view_ = RefPtr<KpCCScrollView>();
    EXPECT_TRUE(CountedPage::alive.empty());
    EXPECT_EQ(CountedPage::freed, CountedPage::made);
}

TEST_F(KpCCScrollViewTest, RandomGesturesKeepThePagesInStep) {
    show();
    // A fixed seed, so that a failing step comes back on the next run.
    std::mt19937 random(17);
    // The view is 320 wide, so some touches land up to 20 points beyond either side.
    std::uniform_real_distribution<float> x(-20, 340);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int i = 0; i < 3000; ++i) {
        // Two fingers take turns whatever the kind of event, so moves and ends also arrive without
        // a beginning and gestures overlap.
        const int id = 1 + i % 2;
        const Vec2 p = at(x(random), 100);
        switch (kind(random)) {
            case 0:
            case 1:
                input().dispatchTouchBegan(id, p);
                break;
            case 2:
            case 3:
            case 4:
                input().dispatchTouchMoved(id, p);
                break;
            case 5:
                input().dispatchTouchEnded(id, p);
                break;
            case 6:
                input().dispatchTouchCancelled(id, p);
                break;
            case 7:
                // Gives pages from -1 to 5, one outside the range at either end.
                view_->scrollToPage(static_cast<int>(x(random)) / 50 - 1);
                break;
            default:
                loop_.advance(x(random) / 1000);
                break;
        }
        const int cur = view_->getCurPageIndex();
        ASSERT_GE(cur, 0);
        ASSERT_LT(cur, 5);
        // Worked out anew from the current page after each step, so the rule has to hold in the
        // middle of a gesture or scroll, not only at rest.
        std::multiset<int> near;
        for (int page = cur - 1; page <= cur + 1; ++page) {
            if (page >= 0 && page < 5) near.insert(page);
        }
        ASSERT_EQ(CountedPage::alive, near) << "step " << i;
        // A NaN or endless offset would not show in the page checks above.
        ASSERT_TRUE(std::isfinite(offsetX()));
    }
    view_->removeFromParent();
    view_ = RefPtr<KpCCScrollView>();
    EXPECT_EQ(CountedPage::freed, CountedPage::made);
}

TEST_F(KpCCScrollViewTest, PageTheDelegateLeavesEmptyIsAskedForAgain) {
    delegate_.supplyNothing = true;
    show();
    EXPECT_EQ(delegate_.created, (std::vector<int>{0, 1}));
    ASSERT_NE(view_->getPage(0), nullptr);
    // The slot exists though its layer is null, so a page being present does not mean that it has
    // a layer.
    EXPECT_FALSE(view_->getPage(0)->layer);
    // The tap's snap back runs the maintenance: asked again, still nothing.
    down(100);
    up(100);
    EXPECT_EQ(delegate_.created, (std::vector<int>{0, 1, 0, 1}));
    delegate_.supplyNothing = false;
    view_->scrollToPage(1);
    // The move to page 1 asks for the still empty 0 and 1 a third time, and for 2, which has just
    // come near.
    EXPECT_EQ(delegate_.created, (std::vector<int>{0, 1, 0, 1, 0, 1, 2}));
    EXPECT_EQ(CountedPage::alive, (std::multiset<int>{0, 1, 2}));
}

}  // namespace

#include "KpCCHelper/KpCCScrollView.h"

#include <algorithm>
#include <cmath>

#include "KpCCHelper/KpCCScrollViewPaging.h"

#include "engine/base/Assert.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

const char* const kScrollEndKey = "KpCCScrollView::onScrollEnd";

}  // namespace

engine::RefPtr<KpCCScrollView> KpCCScrollView::create(KpCCScrollViewDelegate* delegate) {
    ENGINE_ASSERT(delegate != nullptr, "KpCCScrollViewDelegate == NULL");
    if (!delegate) return RefPtr<KpCCScrollView>();
    auto view = RefPtr<KpCCScrollView>::adopt(new KpCCScrollView());
    if (!view->init(delegate)) return RefPtr<KpCCScrollView>();
    return view;
}

// The records own the page layers, so each layer goes exactly once: with its
// record here, or when its page went far.
KpCCScrollView::~KpCCScrollView() = default;

bool KpCCScrollView::init(KpCCScrollViewDelegate* delegate) {
    if (!delegate || !initWithViewSize(engine::Size())) return false;
    delegate_ = delegate;
    // A negative count is a delegate fault; it gets the empty view that 0 gives.
    pageCount_ = std::max(0, delegate_->scrollViewPageCount());
    pageSize_ = delegate_->scrollViewPageSize();
    pages_.clear();
    pages_.resize(static_cast<std::size_t>(pageCount_));

    auto container = engine::Layer::create();
    // The pages side by side are the content the base keeps in bounds.
    container->setContentSize(engine::Size(pageSize_.width * pageCount_, pageSize_.height));
    setContainer(container.get());
    setDirection(Direction::Horizontal);
    setViewSize(pageSize_);

    preCreateLayer();
    return true;
}

const KpCCScrollViewPage* KpCCScrollView::getPage(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= pageCount_) return nullptr;
    return pages_[static_cast<std::size_t>(pageIndex)].get();
}

KpCCScrollViewPage* KpCCScrollView::currentPage() const {
    if (curPageIndex_ < 0 || curPageIndex_ >= pageCount_) return nullptr;
    return pages_[static_cast<std::size_t>(curPageIndex_)].get();
}

void KpCCScrollView::preCreateLayer() {
    Node* container = getContainer();
    for (int i = 0; i < pageCount_; ++i) {
        auto& slot = pages_[static_cast<std::size_t>(i)];
        if (KpCCScrollViewPaging::isNearSlot(i, curPageIndex_)) {
            if (!slot) slot = std::make_unique<KpCCScrollViewPage>();
            if (slot->layer) continue;
            delegate_->scrollViewCreatePage(i, slot->layer, slot->tags);
            // A delegate that supplies nothing leaves the page blank; it is
            // asked again the next time the page is near.
            if (!slot->layer) continue;
            slot->layer->setIgnoreAnchorPointForPosition(false);
            slot->layer->setAnchorPoint(Vec2(0.5f, 0.5f));
            slot->layer->setPosition(Vec2((i + 0.5f) * pageSize_.width, pageSize_.height / 2));
            container->addChild(slot->layer.get());
        } else if (slot) {
            if (slot->layer) container->removeChild(slot->layer.get(), true);
            slot.reset();
        }
    }
}

int KpCCScrollView::tagAt(const KpCCScrollViewPage& page, const Vec2& worldPoint) {
    for (int tag : page.tags) {
        if (itemContains(page, tag, worldPoint)) return tag;
    }
    return 0;
}

bool KpCCScrollView::itemContains(const KpCCScrollViewPage& page, int tag, const Vec2& worldPoint) {
    if (!page.layer) return false;
    Node* item = page.layer->getChildByTag(tag);
    // Bounding boxes are in the page layer's space, so the touch is taken
    // there: right wherever the page sits and however large its layer is.
    return item && item->getBoundingBox().containsPoint(page.layer->convertToNodeSpace(worldPoint));
}

bool KpCCScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    const Vec2 previousOffset = touchBeganOffset_;
    const int previousTag = pressedTag_;
    touchBeganOffset_ = getContentOffset();
    pressedTag_ = 0;
    const KpCCScrollViewPage* page = currentPage();
    if (page && page->layer && touch) pressedTag_ = tagAt(*page, touch->getLocation());
    if (ScrollView::onTouchBegan(touch, event)) return true;
    // A touch the view does not take (elsewhere on the screen, a third
    // finger) leaves the gesture in progress as it was.
    touchBeganOffset_ = previousOffset;
    pressedTag_ = previousTag;
    return false;
}

void KpCCScrollView::dragMoveAccepted() {
    // Once the finger drags, the item it went down on can no longer be tapped.
    pressedTag_ = 0;
}

Vec2 KpCCScrollView::filterDragMove(const Vec2& move) {
    // Past the first or last page the content follows ever more slowly.
    return Vec2(KpCCScrollViewPaging::dampedMove(curPageIndex_, pageCount_, pageSize_.width,
                                                 getContentOffset().x, move.x),
                move.y);
}

void KpCCScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The delegate may drop the view from the scene when an item is tapped.
    RefPtr<KpCCScrollView> keep(this);
    const Vec2 location = touch ? touch->getLocation() : Vec2();
    ScrollView::onTouchEnded(touch, event);
    const Vec2 end = getContentOffset();
    const KpCCScrollViewPage* page = currentPage();
    if (page && pressedTag_ != 0 && page->layer && itemContains(*page, pressedTag_, location)) {
        delegate_->scrollViewPageItemTouched(curPageIndex_, pressedTag_);
    }
    pressedTag_ = 0;
    adjustScrollView(touchBeganOffset_, end);
}

void KpCCScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    // The pressed item is kept: only a tap that ends can touch it.
    adjustScrollView(touchBeganOffset_, getContentOffset());
}

void KpCCScrollView::adjustScrollView(const Vec2& begin, const Vec2& end) {
    int target = 0;
    if (getDirection() == Direction::Horizontal) {
        target = KpCCScrollViewPaging::snapTargetPage(begin.x, end.x, pageSize_.width, pageCount_);
    }
    scrollToPage(target);
}

void KpCCScrollView::scrollToPage(int page) {
    // Out-of-range pages have no slot; the nearest page is meant.
    page = std::max(0, std::min(page, pageCount_ - 1));
    // Also drops a notice of a page change still pending.
    unscheduleAllCallbacks();
    const Vec2 target(-pageSize_.width * page, 0);
    const Vec2 from = getContentOffset();
    const float distance = std::hypot(target.x - from.x, target.y - from.y);
    const float duration =
        KpCCScrollViewPaging::snapDuration(distance, pageSize_.width, curPageIndex_ == page);
    setContentOffsetInDuration(target, duration);
    if (curPageIndex_ != page) {
        curPageIndex_ = page;
        scheduleOnce([this](float delay) { onScrollEnd(delay); }, duration, kScrollEndKey);
    }
    preCreateLayer();
}

void KpCCScrollView::onScrollEnd(float /*delay*/) {
    delegate_->scrollViewDidEndOnPage(curPageIndex_);
}

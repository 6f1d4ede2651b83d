/*
 * Moves and scales a container node behind a fixed-size window, driven by touches or by calls. One
 * tracked finger drags and two pinch; the content offset is the container's position. Lifting the
 * finger after a drag calls relocateContainer, which glides the content back into range. An
 * animated move is an action on the container, paired with a tick on the view that reports
 * progress to the delegate. The touch list, dragging_, touchMoved_ and touchLength_ describe one
 * gesture and are reset together.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/scene/NodeContext.h"

namespace engine {

namespace {

// The action that moves the content on its own, and the tick that reports it.
constexpr int kAnimatedScrollTag = 0x5c011;
const char* const kAnimatedScrollKey = "ScrollView::performedAnimatedScroll";

// Shared by all views; 0 means unknown, and distances are then converted with
// kDefaultPointsPerInch.
float displayPixelsPerInch = 0.0f;

bool isUsableSize(const Size& size) {
    // The comparisons alone would let infinity through.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 &&
           size.height >= 0;
}

float distance(const Vec2& a, const Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
    auto view = RefPtr<ScrollView>::adopt(new ScrollView());
    if (!view->initWithViewSize(viewSize, container)) return RefPtr<ScrollView>();
    return view;
}

ScrollView::ScrollView() {
    // A view is placed by its corner, like any layer, but is only as large
    // as its view size.
    setContentSize(Size());
}

ScrollView::~ScrollView() {
    // The container may outlive the view (someone else may hold it); its
    // animated move must not call back into a view that is gone.
    if (container_) container_->stopActionByTag(kAnimatedScrollTag);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!isUsableSize(viewSize)) return false;
    setViewSize(viewSize);
    if (container) {
        setContainer(container);
    } else if (!container_) {
        // The temporary reference lasts until setContainer returns, and by then container_ holds
        // the node.
        setContainer(Node::create().get());
    }
    if (!listening_) {
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // The lambdas hold a bare this, so the listener must not be called once the view is gone.
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener.get(), this);
        listening_ = true;
    }
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToBox(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    if (container_) {
        container_->stopActionByTag(kAnimatedScrollTag);
        removeChild(container_.get(), true);
    }
    container_ = RefPtr<Node>(container);
    // With the anchor ignored and the position at zero, the container's corner sits on the view's,
    // which lets the offset limits be computed from sizes and scale alone.
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    addChild(container_.get());
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!container_) return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    container_->setPosition(offset);
    notifyDidScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!container_) return;
    // An earlier move has to go first, or two sequences would both set the container's position.
    stopAnimatedScroll();
    auto move = MoveTo::create(seconds, offset);
    auto stopped = CallFunc::create([this] { stoppedAnimatedScroll(); });
    auto sequence = Sequence::create({move, stopped});
    sequence->setTag(kAnimatedScrollTag);
    container_->runAction(sequence.get());
    // An interval of 0 asks for a tick at every update; stoppedAnimatedScroll removes it when the
    // sequence reaches its last step.
    schedule([this](float) { performedAnimatedScroll(); }, 0.0f, kAnimatedScrollKey);
}

void ScrollView::performedAnimatedScroll() {
    // A drag reports through setContentOffset itself, so the tick withdraws.
    if (dragging_) {
        unschedule(kAnimatedScrollKey);
        return;
    }
    notifyDidScroll();
}

void ScrollView::stoppedAnimatedScroll() {
    unschedule(kAnimatedScrollKey);
    notifyDidScroll();
}

// Ends the moving action and the reporting tick as a pair. Unlike stoppedAnimatedScroll, it tells
// the delegate nothing.
void ScrollView::stopAnimatedScroll() {
    if (container_) container_->stopActionByTag(kAnimatedScrollTag);
    unschedule(kAnimatedScrollKey);
}

void ScrollView::notifyDidScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2();
    const Size& content = container_->getContentSize();
    // A view 200 wide over content 300 wide at scale 2 gives 200 - 600 = -400, the offset at which
    // the content's right edge meets the view's.
    return Vec2(viewSize_.width - content.width * container_->getScaleX(),
                viewSize_.height - content.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

void ScrollView::relocateContainer(bool animated) {
    if (!container_) return;
    const Vec2 oldOffset = getContentOffset();
    const Vec2 lo = minContainerOffset();
    // The inner min matters when the content is smaller than the view: with lo = 50 and hi = 0 the
    // lower bound becomes 0, so the limits cannot cross and the offset ends at 0.
    const Vec2 hi = maxContainerOffset();
    // Content smaller than the view rests at the view's corner.
    Vec2 offset(std::min(std::max(oldOffset.x, std::min(lo.x, hi.x)), hi.x),
                std::min(std::max(oldOffset.y, std::min(lo.y, hi.y)), hi.y));
    // The axis the view does not scroll keeps its offset, even one outside the limits.
    if (direction_ == Direction::Horizontal) offset.y = oldOffset.y;
    if (direction_ == Direction::Vertical) offset.x = oldOffset.x;
    if (offset != oldOffset) setContentOffset(offset, animated);
}

void ScrollView::setClippingToBounds(bool clipping) {
    if (clippingToBounds_ == clipping) return;
    clippingToBounds_ = clipping;
    if (isRunning()) markDirty();
}

float ScrollView::getZoomScale() const { return container_ ? container_->getScaleX() : 1.0f; }

void ScrollView::setZoomScale(float scale) {
    if (!container_ || !std::isfinite(scale)) return;
    scale = std::min(std::max(scale, minScale_), maxScale_);
    if (scale == container_->getScaleX() && scale == container_->getScaleY()) return;
    // Zoom about the fingers during a pinch, about the view's centre otherwise.
    const Vec2 center =
        touchLength_ > 0 ? touchPoint_ : Vec2(viewSize_.width / 2, viewSize_.height / 2);
    // The point under center is noted in container coordinates, then looked up again after
    // scaling, and the container is shifted by the difference. With the container at 0, scale 1
    // and center 100, scale 2 would carry that point to 200, so the position becomes -100 and the
    // point stays put.
    const Vec2 world = convertToWorldSpace(center);
    const Vec2 inContainer = container_->convertToNodeSpace(world);
    container_->setScale(scale);
    const Vec2 moved = convertToNodeSpace(container_->convertToWorldSpace(inContainer));
    container_->setPosition(container_->getPosition() + (center - moved));
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

void ScrollView::setZoomLimits(float minScale, float maxScale) {
    if (!(minScale > 0) || !(maxScale > 0) || !std::isfinite(minScale) || !std::isfinite(maxScale))
        return;
    // The clamp in setZoomScale needs minScale_ to be no larger than maxScale_.
    if (minScale > maxScale) std::swap(minScale, maxScale);
    minScale_ = minScale;
    maxScale_ = maxScale;
    const float current = getZoomScale();
    // The old scale is passed on as it is; setZoomScale clamps it to the new limits.
    if (current < minScale_ || current > maxScale_) setZoomScale(current);
}

bool ScrollView::hasVisibleParents() const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

int ScrollView::trackedIndex(const Touch* touch) const {
    if (!touch) return -1;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        // Matched by id, so it does not matter whether later events bring the same Touch object.
        if (touches_[i].id == touch->getId()) return static_cast<int>(i);
    }
    return -1;
}

bool ScrollView::isTracking(const Touch* touch) const { return trackedIndex(touch) >= 0; }

void ScrollView::updateTrackedTouch(const Touch* touch) {
    int i = trackedIndex(touch);
    if (i >= 0) touches_[static_cast<std::size_t>(i)].location = touch->getLocation();
}

// A single axis keeps its sign, so the caller takes the absolute value; for both axes this is the
// length of the move.
float ScrollView::distanceAlongDirection(const Vec2& move) const {
    switch (direction_) {
        case Direction::Horizontal:
            return move.x;
        case Direction::Vertical:
            return move.y;
        case Direction::Both:
            break;
    }
    return std::hypot(move.x, move.y);
}

Vec2 ScrollView::restrictToDirection(const Vec2& move) const {
    switch (direction_) {
        case Direction::Horizontal:
            return Vec2(move.x, 0);
        case Direction::Vertical:
            return Vec2(0, move.y);
        case Direction::Both:
            break;
    }
    return move;
}

// Both distances are in container units, which grow on screen with the scale, so the ratio applies
// to the current scale. If touchLength_ is 100 at scale 1 and the fingers spread to 150, the scale
// becomes 1.5; the same fingers then measure 100 again and the scale holds.
void ScrollView::pinchZoom() {
    if (!container_ || touches_.size() != 2 || !(touchLength_ > 0)) return;
    const float length = distance(container_->convertToNodeSpace(touches_[0].location),
                                  container_->convertToNodeSpace(touches_[1].location));
    setZoomScale(getZoomScale() * length / touchLength_);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (!touch || !container_ || !isVisible() || !isRunning() || !hasVisibleParents()) return false;
    // A second finger after the first has dragged does not turn into a pinch.
    if (touches_.size() >= 2 || touchMoved_ || isTracking(touch)) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;

    touches_.push_back(TrackedTouch{touch->getId(), touch->getLocation()});
    if (touches_.size() == 1) {
        // Grabbing the content stops it where it is.
        stopAnimatedScroll();
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        touchMoved_ = false;
        // Set before any movement; touchMoved_ tells whether the finger has passed the start
        // distance.
        dragging_ = true;
        scrollDistance_ = Vec2();
        touchLength_ = 0;
    } else {
        const Vec2 a = touches_[0].location;
        const Vec2 b = touches_[1].location;
        touchPoint_ = convertToNodeSpace(Vec2((a.x + b.x) / 2, (a.y + b.y) / 2));
        touchLength_ =
            distance(container_->convertToNodeSpace(a), container_->convertToNodeSpace(b));
        // This also keeps the finger left over from a pinch from dragging, since only a new first
        // touch sets dragging_ again.
        dragging_ = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!isVisible() || !isTracking(touch)) return;
    updateTrackedTouch(touch);

    if (touches_.size() == 1 && dragging_) {
        const Rect frame = getViewRect();
        const Vec2 newPoint = convertToNodeSpace(touches_[0].location);
        Vec2 move = newPoint - touchPoint_;
        // Below the threshold touchPoint_ is left alone, so a slow drag adds up over several
        // events.
        if (!touchMoved_ && std::fabs(convertDistanceFromPointToInch(
                                distanceAlongDirection(move))) < kDragStartInches)
            return;
        dragMoveAccepted();
        // The event that crosses the threshold only resets touchPoint_; otherwise the content
        // would jump by the distance already covered.
        if (!touchMoved_) move = Vec2();
        touchPoint_ = newPoint;
        touchMoved_ = true;
        // touchPoint_ has already moved on, so a finger outside the view scrolls nothing and
        // causes no leap when it comes back.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            move = filterDragMove(restrictToDirection(move));
            scrollDistance_ = move;
            setContentOffset(getContentOffset() + move);
        }
    } else if (touches_.size() == 2 && !dragging_) {
        pinchZoom();
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* /*event*/) { forgetTouch(touch, true); }

// Bounces like an ended touch, as a cancelled drag can leave the content out of range too.
void ScrollView::onTouchCancelled(Touch* touch, Event* /*event*/) { forgetTouch(touch, true); }

void ScrollView::forgetTouch(const Touch* touch, bool bounce) {
    int i = trackedIndex(touch);
    if (i < 0) return;
    // Dropped even when the view was hidden meanwhile: a stale touch would
    // block every later gesture.
    const bool endsDrag = touches_.size() == 1 && dragging_ && touchMoved_;
    touches_.erase(touches_.begin() + i);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        touchLength_ = 0;
    }
    if (bounce && endsDrag) relocateContainer(true);
}

void ScrollView::onExit() {
    // A touch left in the list would make onTouchBegan take the next finger for the second of a
    // pinch.
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    touchLength_ = 0;
    Layer::onExit();
}

float ScrollView::convertDistanceFromPointToInch(float points) {
    if (displayPixelsPerInch > 0) {
        // Points become frame pixels at the render view's scale.
        const RenderView* view = NodeContext::current().renderView;
        const float pixelsPerPoint = view ? view->getScaleX() : 1.0f;
        // At 160 pixels per inch and a scale of 2, 80 points are 160 pixels, or 1 inch.
        return points * pixelsPerPoint / displayPixelsPerInch;
    }
    return points / kDefaultPointsPerInch;
}

void ScrollView::setDisplayPixelsPerInch(float pixelsPerInch) {
    displayPixelsPerInch = (std::isfinite(pixelsPerInch) && pixelsPerInch > 0) ? pixelsPerInch : 0;
}

float ScrollView::getDisplayPixelsPerInch() { return displayPixelsPerInch; }

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit(list, parentToWorld, parentOpacity);
        return;
    }
    // The clip is needed before Layer::visit runs, so the view's own transform is worked out here,
    // while the visit still gets parentToWorld.
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    list.pushClip(toWorld.applyToBox(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(list, parentToWorld, parentOpacity);
    // Without the matching pop, whatever is drawn after this view would be clipped to it as well.
    list.popClip();
}

}  // namespace engine

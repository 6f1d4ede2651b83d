#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"

namespace engine {

class Event;
class ScrollView;
class Touch;

// Hears what a scroll view does. Both notices are optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content moved (a drag, an animated scroll, a step of one).
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    // The zoom scale changed.
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

// A window onto a larger container node: the view shows, clipped to its view
// size, the part of the container under it. The content offset is the
// container's position in the view (zero or negative while the content is
// in bounds). One finger drags the content along the view's direction; two
// fingers pinch it to a zoom scale within the limits. When a drag ends the
// content bounces back inside its bounds.
//
// The view's corner sits at its position (its anchor does not move it), and
// its content size is the view size.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // A drag shorter than this does not start: a tap may wobble a little.
    static constexpr float kDragStartInches = 7.0f / 160.0f;
    // Points per inch when the display reports no density.
    static constexpr float kDefaultPointsPerInch = 160.0f;
    // How long the content takes to bounce back inside its bounds.
    static constexpr float kBounceDuration = 0.15f;
    static constexpr float kDefaultMinScale = 0.5f;
    static constexpr float kDefaultMaxScale = 2.0f;

    // A view of the given size over the container; with no container an
    // empty node is made. Nothing on a negative or non-finite size.
    static RefPtr<ScrollView> create(const Size& viewSize, Node* container = nullptr);

    ScrollView();
    ~ScrollView() override;
    const char* getClassName() const override { return "ScrollView"; }

    // Sets up the view: size, container and the touch listener. False (and
    // nothing set up) on a negative or non-finite size.
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    // The view's rectangle in world space.
    Rect getViewRect() const;

    Node* getContainer() const { return container_.get(); }
    // Replaces the container; the new one starts at offset (0, 0).
    void setContainer(Node* container);

    Vec2 getContentOffset() const;
    // animated: moves there in kBounceDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the container to the offset over the seconds, telling the
    // delegate on every frame of the way. A new animated move replaces one
    // still running, so two moves never pull the content both ways.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    // The offsets that keep the container inside the view.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    Direction getDirection() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }

    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // Not owned.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    bool isClippingToBounds() const { return clippingToBounds_; }
    void setClippingToBounds(bool clipping);

    // The container's scale, within [min, max]. The point at the centre of
    // the view (or between the fingers of a pinch) stays where it is.
    float getZoomScale() const;
    void setZoomScale(float scale);
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    // Limits with min > max are swapped; the current scale is brought within.
    void setZoomLimits(float minScale, float maxScale);

    // --- touch tracking ---
    std::size_t getTrackedTouchCount() const { return touches_.size(); }
    bool isTracking(const Touch* touch) const;
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    // Where the drag last was, in the view's coordinates.
    const Vec2& getTouchPoint() const { return touchPoint_; }
    // The distance between the two touches of a pinch at its start, in the
    // container's coordinates (0 without a pinch).
    float getTouchLength() const { return touchLength_; }
    // The last move a drag applied to the content.
    const Vec2& getScrollDistance() const { return scrollDistance_; }

    // The view's touch handlers, which its listener calls. It claims a touch
    // that begins inside the view rectangle while it is visible and in the
    // running scene, and tracks at most two.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Points to inches on the display the view is shown on.
    static float convertDistanceFromPointToInch(float points);
    // The host hands in the display's density in frame pixels per inch when
    // the platform reports one; 0 means unknown (kDefaultPointsPerInch).
    static void setDisplayPixelsPerInch(float pixelsPerInch);
    static float getDisplayPixelsPerInch();

    // Off the scene no touch can end here: the gesture is forgotten.
    void onExit() override;

    void visit(DrawList& list, const AffineTransform& parentToWorld,
               uint8_t parentOpacity = 255) override;

protected:
    // Hooks into a drag, for views that add rules of their own: every move
    // past the start threshold is announced, then filtered before the
    // content follows it (the move is already along the direction).
    virtual void dragMoveAccepted() {}
    virtual Vec2 filterDragMove(const Vec2& move) { return move; }
    // Brings the content back inside its bounds.
    void relocateContainer(bool animated);
    // Stops an animated move of the content, if one runs.
    void stopAnimatedScroll();

private:
    struct TrackedTouch {
        int id;
        Vec2 location;  // world space
    };

    // Index into the tracked touches, or -1.
    int trackedIndex(const Touch* touch) const;
    // Keeps the tracked copy of the touch's location up to date.
    void updateTrackedTouch(const Touch* touch);
    // The drag distance the start threshold is measured on.
    float distanceAlongDirection(const Vec2& move) const;
    // The move with the part across the direction dropped.
    Vec2 restrictToDirection(const Vec2& move) const;
    // One step of a two-finger pinch from the tracked touches.
    void pinchZoom();
    void notifyDidScroll();
    bool hasVisibleParents() const;
    void forgetTouch(const Touch* touch, bool bounce);
    void performedAnimatedScroll();
    void stoppedAnimatedScroll();

    RefPtr<Node> container_;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool clippingToBounds_ = true;
    float minScale_ = kDefaultMinScale;
    float maxScale_ = kDefaultMaxScale;
    bool listening_ = false;
    std::vector<TrackedTouch> touches_;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 touchPoint_;
    Vec2 scrollDistance_;
    float touchLength_ = 0.0f;
};

}  // namespace engine

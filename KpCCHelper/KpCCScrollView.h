#pragma once

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/ui/ScrollView.h"

// One page slot near the current page: the page's content and the tags of
// its children that react to taps, in the order they are tested.
struct KpCCScrollViewPage {
    engine::RefPtr<engine::Node> layer;
    std::vector<int> tags;
};

// What a KpCCScrollView asks of and tells its owner. It is a plain scroll
// delegate too: handed to setDelegate as well, it hears every scroll step.
class KpCCScrollViewDelegate : public engine::ScrollViewDelegate {
public:
    // Supplies the content of a page that is coming near: a node (the view
    // centres it on the page and keeps it while the page is near) and the
    // tags of its tappable children.
    virtual void scrollViewCreatePage(int pageIndex, engine::RefPtr<engine::Node>& layer,
                                      std::vector<int>& tags) = 0;
    // A tap on a tagged child ended inside it.
    virtual void scrollViewPageItemTouched(int pageIndex, int tag) = 0;
    // Asked once, at set-up.
    virtual int scrollViewPageCount() = 0;
    // The view came to rest on a new page.
    virtual void scrollViewDidEndOnPage(int pageIndex) = 0;
    // Asked once, at set-up: one page, which is also the view size.
    virtual engine::Size scrollViewPageSize() = 0;
};

// A horizontal scroll view that shows equal pages side by side and snaps to
// whole pages when a drag ends. Only the current page and its two
// neighbours have content at any time; the delegate makes pages as they
// come near and hears of taps on their items and of the page the view
// comes to rest on.
class KpCCScrollView : public engine::ScrollView {
public:
    // Nothing without a delegate (reported through the engine's assertion).
    static engine::RefPtr<KpCCScrollView> create(KpCCScrollViewDelegate* delegate);

    ~KpCCScrollView() override;
    const char* getClassName() const override { return "KpCCScrollView"; }

    bool init(KpCCScrollViewDelegate* delegate);

    int getCurPageIndex() const { return curPageIndex_; }
    int getPageCount() const { return pageCount_; }
    int getPressedTag() const { return pressedTag_; }
    const engine::Vec2& getTouchBeganOffset() const { return touchBeganOffset_; }
    const engine::Size& getPageSize() const { return pageSize_; }
    // The record of a page slot; nullptr for a far (or unknown) page.
    const KpCCScrollViewPage* getPage(int pageIndex) const;

    // Animates to the page (clamped to the pages there are) and tells the
    // delegate once the move has had its time, if the page changed.
    void scrollToPage(int page);
    // Snaps to a page after a drag from the begin offset to the end offset.
    void adjustScrollView(const engine::Vec2& begin, const engine::Vec2& end);

    // Touches are the base's drag and pinch, plus the page rules: the item
    // under a touch is pressed, a drag past the outer pages is damped, and
    // every gesture ends on a whole page.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Scheduled once after a page change.
    virtual void onScrollEnd(float delay);

protected:
    void dragMoveAccepted() override;
    engine::Vec2 filterDragMove(const engine::Vec2& move) override;

private:
    KpCCScrollView() = default;

    // Makes the near pages, drops the far ones.
    void preCreateLayer();
    KpCCScrollViewPage* currentPage() const;
    // The tagged child of the page's layer under the world point, or 0.
    static int tagAt(const KpCCScrollViewPage& page, const engine::Vec2& worldPoint);
    static bool itemContains(const KpCCScrollViewPage& page, int tag,
                             const engine::Vec2& worldPoint);

    int pageCount_ = 0;
    int curPageIndex_ = 0;
    int pressedTag_ = 0;
    engine::Vec2 touchBeganOffset_;
    engine::Size pageSize_;
    KpCCScrollViewDelegate* delegate_ = nullptr;
    std::vector<std::unique_ptr<KpCCScrollViewPage>> pages_;
};

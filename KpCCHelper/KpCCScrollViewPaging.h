#pragma once

// The page rules of KpCCScrollView, apart from any node, so that every rule
// can be checked with plain numbers: which page a drag snaps to, how long the
// snap takes, how hard a drag past the first or last page is held back and
// which page slots stay alive.
class KpCCScrollViewPaging {
public:
    // A drag longer than this (in whole points) moves exactly one page.
    static constexpr int kSwipeThreshold = 10;
    // Snap speed in points per second, and the extra run-out every snap gets
    // as a share of the page width, so that even a tiny snap is visible.
    static constexpr float kSnapSpeed = 1400.0f;
    static constexpr float kSnapRunOut = 0.6f;
    // Going back to the page the view started on is slower, so a short
    // drag that snaps back does not look like a jerk.
    static constexpr float kSamePageSlowdown = 1.5f;

    // The page to snap to after a horizontal drag from offset beginX to endX
    // (offsets are the container's x, zero or negative): one page on for a
    // drag of more than kSwipeThreshold points, otherwise the page the drag
    // began on; clamped to the pages there are (0 when there are none).
    static int snapTargetPage(float beginX, float endX, float pageWidth, int pageCount);

    // Seconds a snap takes when the container is distance points away from
    // the target offset.
    static float snapDuration(float distance, float pageWidth, bool samePage);

    // True when a horizontal move of moveX points pulls past the first or the
    // last page; with one page every move does.
    static bool isPullingPastEdge(int curPageIndex, int pageCount, float moveX);
    // The share of such a move that reaches the container: 1 at rest on the
    // page, falling to 0 at half a page of overshoot.
    static float edgeDampingFactor(int curPageIndex, float pageWidth, float containerX);
    // moveX with the damping applied when it pulls past an edge.
    static float dampedMove(int curPageIndex, int pageCount, float pageWidth, float containerX,
                            float moveX);

    // The current page and its two neighbours keep their page layers.
    static bool isNearSlot(int slot, int curPageIndex);
};

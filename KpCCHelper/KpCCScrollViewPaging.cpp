#include "KpCCHelper/KpCCScrollViewPaging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int KpCCScrollViewPaging::snapTargetPage(float beginX, float endX, float pageWidth, int pageCount) {
    // Whole points, cut toward zero, as the drag is measured on the screen.
    // Doubles keep the arithmetic exact and the casts below in range.
    double width = std::trunc(static_cast<double>(pageWidth));
    double startPage = width > 0 ? std::fabs(std::trunc(beginX / width)) : 0.0;
    double delta = std::trunc(static_cast<double>(endX) - beginX);
    double target = startPage;
    if (delta < -kSwipeThreshold) {
        target = startPage + 1;
    } else if (delta > kSwipeThreshold) {
        target = startPage - 1;
    }
    target = std::min(target, static_cast<double>(pageCount) - 1);
    target = std::max(target, 0.0);
    return static_cast<int>(target);
}

float KpCCScrollViewPaging::snapDuration(float distance, float pageWidth, bool samePage) {
    float duration = (distance + kSnapRunOut * pageWidth) / kSnapSpeed;
    return samePage ? duration * kSamePageSlowdown : duration;
}

bool KpCCScrollViewPaging::isPullingPastEdge(int curPageIndex, int pageCount, float moveX) {
    return (curPageIndex == pageCount - 1 && moveX < 0) || (curPageIndex == 0 && moveX > 0);
}

float KpCCScrollViewPaging::edgeDampingFactor(int curPageIndex, float pageWidth, float containerX) {
    float half = pageWidth / 2;
    // A view without width has nowhere to pull to; 0/0 would make the
    // container's position NaN.
    if (!(half > 0)) return 0.0f;
    float overshoot = std::fabs(-curPageIndex * pageWidth - containerX);
    return std::fabs(half - overshoot) / half;
}

float KpCCScrollViewPaging::dampedMove(int curPageIndex, int pageCount, float pageWidth,
                                       float containerX, float moveX) {
    if (!isPullingPastEdge(curPageIndex, pageCount, moveX)) return moveX;
    return moveX * edgeDampingFactor(curPageIndex, pageWidth, containerX);
}

bool KpCCScrollViewPaging::isNearSlot(int slot, int curPageIndex) {
    return std::abs(slot - curPageIndex) <= 1;
}

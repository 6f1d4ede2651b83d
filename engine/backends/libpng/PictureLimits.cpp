/*
 * Checks a picture's declared size against the limits and words the refusal.
 */
#include "engine/backends/libpng/PictureLimits.h"

namespace engine {

std::string PictureLimits::problem(long long width, long long height) {
    // Both sides are bounded before they are multiplied, so the product cannot overflow.
    // 16384x1024 just passes; 16384x1025 does not.
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
        width * height <= kMaxPixels) {
        return std::string();
    }
    return "picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels is larger than a picture may be (" + std::to_string(kMaxSide) + " on a side, " +
           std::to_string(kMaxPixels / 1000000) + " million pixels)";
}

}  // namespace engine

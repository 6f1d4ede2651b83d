#pragma once

#include <cstddef>
#include <string>

namespace engine {

// How large a picture the program reads: every decoded picture is held in
// memory, and a file of a few kilobytes can declare one of gigabytes, so a
// picture beyond these is refused from its header, before a pixel is
// decoded, by every reader.
struct PictureLimits {
    // No screen needs more on a side, and no texture holds more.
    static constexpr int kMaxSide = 16384;
    // 64 MiB of RGBA pixels: a 4096x4096 picture.
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    // A file larger than this is no picture within the limits.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // Why a picture of this size is refused, or "" when it is not.
    static std::string problem(long long width, long long height);
};

}  // namespace engine

#pragma once

// A table of pixels a rendered frame must show, checked in one assertion
// that names every pixel that differs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/render/Image.h"
#include "support/engine/TestPictures.h"

namespace testsupport {

struct PixelCheck {
    int x;
    int y;
    Rgba colour;
};

// Frames are stored top row first; nodes are placed from the bottom.
enum class Rows { FromTop, FromBottom };

inline ::testing::AssertionResult pixelsAre(const engine::Image& image,
                                            std::initializer_list<PixelCheck> checks,
                                            Rows rows = Rows::FromTop) {
    std::string wrong;
    for (const PixelCheck& c : checks) {
        const int row = rows == Rows::FromTop ? c.y : image.height - 1 - c.y;
        const Rgba got = pixelAt(image, c.x, row);
        if (!(got == c.colour)) {
            wrong += "\n  (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") is " +
                     describe(got) + ", not " + describe(c.colour);
        }
    }
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixels that differ:" << wrong;
}

}  // namespace testsupport

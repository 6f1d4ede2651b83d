#include "desktop/WindowPlacement.h"

#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace vocalino {
namespace {

const char kWidth[] = "window_width";
const char kHeight[] = "window_height";
const char kX[] = "window_x";
const char kY[] = "window_y";

constexpr int kMinimumSide = 240;
// How much of the window must lie on a screen for its stored place to be
// taken: enough to grab it and drag it back.
constexpr int kVisibleCorner = 64;
// Far beyond any screen: no stored coordinate is taken past it.
constexpr int kFarthest = 1 << 20;

// Scales w x h down, keeping its shape, until it fits in room (never up).
void fitInto(int roomWidth, int roomHeight, int* w, int* h) {
    if (roomWidth <= 0 || roomHeight <= 0) return;
    const double fit =
        std::min({1.0, static_cast<double>(roomWidth) / *w, static_cast<double>(roomHeight) / *h});
    *w = std::max(1, static_cast<int>(std::floor(*w * fit)));
    *h = std::max(1, static_cast<int>(std::floor(*h * fit)));
}

bool overlapsEnough(const WindowPlace& place, const WindowPlacement::Area& screen) {
    const int left = std::max(place.x, screen.x);
    const int right = std::min(place.x + place.width, screen.x + screen.width);
    const int top = std::max(place.y, screen.y);
    const int bottom = std::min(place.y + place.height, screen.y + screen.height);
    return right - left >= std::min(kVisibleCorner, place.width) &&
           bottom - top >= std::min(kVisibleCorner, place.height);
}

}  // namespace

void WindowPlacement::minimumSize(int frameWidth, int frameHeight, int* width, int* height) {
    const int narrower = std::max(1, std::min(frameWidth, frameHeight));
    const double scale = static_cast<double>(kMinimumSide) / narrower;
    *width = static_cast<int>(std::lround(frameWidth * scale));
    *height = static_cast<int>(std::lround(frameHeight * scale));
}

WindowPlace WindowPlacement::restore(const engine::SettingsStore& store, int frameWidth,
                                     int frameHeight, const std::vector<Area>& screens) {
    int minWidth = 0, minHeight = 0;
    minimumSize(frameWidth, frameHeight, &minWidth, &minHeight);
    const Area room = screens.empty() ? Area{0, 0, 0, 0} : screens.front();

    WindowPlace place;
    place.width = frameWidth;
    place.height = frameHeight;
    const int storedWidth = store.getIntegerForKey(kWidth, 0);
    const int storedHeight = store.getIntegerForKey(kHeight, 0);
    if (storedWidth >= minWidth && storedHeight >= minHeight && storedWidth < kFarthest &&
        storedHeight < kFarthest) {
        place.width = storedWidth;
        place.height = storedHeight;
    }
    fitInto(room.width, room.height, &place.width, &place.height);

    if (store.hasKey(kX) && store.hasKey(kY)) {
        // A value of another type reads as the default: out of reach.
        place.x = store.getIntegerForKey(kX, kFarthest);
        place.y = store.getIntegerForKey(kY, kFarthest);
        const bool sane = std::abs(place.x) < kFarthest && std::abs(place.y) < kFarthest;
        place.centred =
            !sane || std::none_of(screens.begin(), screens.end(), [&](const Area& screen) {
                return overlapsEnough(place, screen);
            });
    }
    if (place.centred) {
        place.x = 0;
        place.y = 0;
    }
    return place;
}

void WindowPlacement::remember(engine::SettingsStore& store, const WindowPlace& place) {
    store.setIntegerForKey(kWidth, place.width);
    store.setIntegerForKey(kHeight, place.height);
    store.setIntegerForKey(kX, place.x);
    store.setIntegerForKey(kY, place.y);
}

}  // namespace vocalino

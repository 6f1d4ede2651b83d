#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {

class DrawList;
class Label;
class LayerColor;

// The statistics overlay's look: the frame loop's text ("60.0 fps  3 draws")
// in small white type on a dark strip at the window's bottom-left corner.
// The host hands its draw to the frame loop as the statistics drawer.
class StatsOverlay {
public:
    StatsOverlay();
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    // Adds the overlay on top of what the list holds; the text is drawn
    // again only when it changes.
    void draw(DrawList& list, const std::string& text, const Vec2& origin);
    const Label* getLabel() const { return label_.get(); }

private:
    RefPtr<Label> label_;
    RefPtr<LayerColor> strip_;
};

}  // namespace engine

#pragma once

#include "engine/base/Rect.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows its children only inside a rectangle of its own space: the window
// of a scroll view. Clip rectangles nest.
class ClippingRectangleNode : public Node {
public:
    static RefPtr<ClippingRectangleNode> create();
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion);

    const char* getClassName() const override { return "ClippingRectangleNode"; }

    const Rect& getClippingRegion() const { return region_; }
    void setClippingRegion(const Rect& region);
    bool isClippingEnabled() const { return enabled_; }
    void setClippingEnabled(bool enabled);

    void visit(DrawList& list, const AffineTransform& parentToWorld,
               uint8_t parentOpacity = 255) override;

private:
    ClippingRectangleNode() = default;

    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine

/*
 * Draws text over a dark strip without a scene tree: both nodes are placed by hand and visited
 * with an identity transform, the strip first so that the text lies on top. They are made at the
 * first non-empty text and reused afterwards.
 */
#include "engine/scene/StatsOverlay.h"

#include "engine/base/AffineTransform.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace engine {

namespace {
constexpr float kFontSize = 10.0f;
constexpr float kPadding = 2.0f;
}  // namespace

StatsOverlay::StatsOverlay() = default;
StatsOverlay::~StatsOverlay() = default;

void StatsOverlay::draw(DrawList& list, const std::string& text, const Vec2& origin) {
    if (text.empty()) return;
    if (!label_) {
        label_ = Label::createWithSystemFont(text, "Verdana", kFontSize);
        // A failed label leaves label_ null, so the next call tries again.
        if (!label_) return;
        label_->setAnchorPoint(Vec2(0, 0));
        strip_ = LayerColor::create(Color4B(0, 0, 0, 160), 0, 0);
    } else {
        label_->setString(text);
    }
    const Size size = label_->getContentSize();
    strip_->setPosition(origin);
    strip_->setContentSize(Size(size.width + 2 * kPadding, size.height + 2 * kPadding));
    label_->setPosition(origin.x + kPadding, origin.y + kPadding);
    strip_->visit(list, AffineTransform::identity());
    label_->visit(list, AffineTransform::identity());
}

}  // namespace engine

/*
 * Builds sprite frames and gives their pixel geometry in points. Both create functions end in the
 * longer one, which returns null without a texture, so the getters can use texture_ unchecked. The
 * content scale is asked of the texture at each call and no converted value is stored.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture,
                                        const Rect& rectInPixels) {
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                        bool rotated, const Vec2& offsetInPixels,
                                        const Size& originalSizeInPixels) {
    if (!texture) return RefPtr<SpriteFrame>();
    RefPtr<SpriteFrame> f = RefPtr<SpriteFrame>::adopt(new SpriteFrame());
    f->texture_ = texture;
    f->rect_ = rectInPixels;
    f->rotated_ = rotated;
    f->offset_ = offsetInPixels;
    f->originalSize_ = originalSizeInPixels;
    return f;
}

// At content scale 2 a frame of 100x50 pixels at (20, 10) becomes 50x25 points at (10, 5).
Rect SpriteFrame::getRect() const {
    const float s = texture_->getContentScale();
    return Rect(rect_.origin.x / s, rect_.origin.y / s, rect_.size.width / s,
                rect_.size.height / s);
}

Vec2 SpriteFrame::getOffset() const {
    const float s = texture_->getContentScale();
    return Vec2(offset_.x / s, offset_.y / s);
}

Size SpriteFrame::getOriginalSize() const {
    const float s = texture_->getContentScale();
    return Size(originalSize_.width / s, originalSize_.height / s);
}

}  // namespace engine

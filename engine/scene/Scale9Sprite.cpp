/*
 * Draws one texture as up to nine quads, cut by a cap rectangle into a three-by-three grid. The
 * factories refuse a null texture, then set the texture before the insets, because the insets are
 * checked against the texture's size. Each draw works the grid out afresh from the insets and the
 * current content size, so a resize needs no other call here.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file) { return create(file, Rect()); }

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s =
        createWithTexture(TextureCache::getInstance().addImage(file), capInsets);
    if (s) s->pictureFile_ = file;
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithTexture(const RefPtr<Texture2D>& texture,
                                                     const Rect& capInsets) {
    if (!texture) return RefPtr<Scale9Sprite>();
    RefPtr<Scale9Sprite> s = RefPtr<Scale9Sprite>::adopt(new Scale9Sprite());
    s->texture_ = texture;
    s->setCapInsets(capInsets);
    s->setContentSize(texture->getContentSize());
    return s;
}

Size Scale9Sprite::getOriginalSize() const {
    return texture_ ? texture_->getContentSize() : Size();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const Size size = getOriginalSize();
    // The default Rect() fails the first test and so selects the thirds: a 30 by 30 picture gets
    // insets (10, 10, 10, 10).
    const bool fits = capInsets.size.width > 0 && capInsets.size.height > 0 &&
                      capInsets.getMinX() >= 0 && capInsets.getMinY() >= 0 &&
                      capInsets.getMaxX() <= size.width && capInsets.getMaxY() <= size.height;
    capInsets_ =
        fits ? capInsets : Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    markDirty();
}

void Scale9Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    const Size picture = getOriginalSize();
    const Size& content = getContentSize();
    const float scale = texture_->getContentScale();
    // Fixed borders in points; shrunk together when the content is smaller.
    float left = capInsets_.getMinX();
    float right = picture.width - capInsets_.getMaxX();
    float top = capInsets_.getMinY();
    float bottom = picture.height - capInsets_.getMaxY();
    // Testing the sum against 0 guards the division. Borders of 10 and 10 in a content width of 10
    // give f = 0.5, so each becomes 5 and no middle column is left.
    if (left + right > content.width && left + right > 0) {
        const float f = content.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > content.height && top + bottom > 0) {
        const float f = content.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    // The max keeps the middle strip from a negative width when the scaled borders fill the
    // content and rounding tips the difference.
    const float xs[4] = {0, left, std::max(left, content.width - right), content.width};
    const float ys[4] = {0, bottom, std::max(bottom, content.height - top), content.height};
    // Source columns and rows in texture pixels; rows counted from the top.
    const float sx[4] = {0, capInsets_.getMinX() * scale, capInsets_.getMaxX() * scale,
                         picture.width * scale};
    // Descending, because ys counts up from the bottom while texture rows count down: index 0 is
    // the bottom edge in both, and sy[row + 1] is the source cell's upper edge.
    const float sy[4] = {picture.height * scale, capInsets_.getMaxY() * scale,
                         capInsets_.getMinY() * scale, 0};
    const Color4B color(getColor(), opacity);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect local(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            if (local.size.width <= 0 || local.size.height <= 0) continue;
            const Rect source(sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]);
            addQuad(list, texture_.get(), nodeToWorld, local, QuadUv::forPixels(*texture_, source),
                    color);
        }
    }
}

}  // namespace engine

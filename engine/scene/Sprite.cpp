/*
 * Shows one sprite frame as a single textured quad. Whole pictures are wrapped in a frame covering
 * the full texture, so files, textures and frame names all end in the setSpriteFrame overload that
 * takes a frame, which swaps the frame and resizes the node. That overload also clears the picture
 * name, so the setters that take a name must store it after the call.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

namespace {

RefPtr<SpriteFrame> wholePicture(const RefPtr<Texture2D>& texture) {
    return SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                             static_cast<float>(texture->getPixelsHigh())));
}

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Sprite> Sprite::create() { return RefPtr<Sprite>::adopt(new Sprite()); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s = create();
    // A failed load drops the fresh sprite, so the caller gets null rather than an empty sprite.
    return s->setTexture(file) ? s : RefPtr<Sprite>();
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) return RefPtr<Sprite>();
    RefPtr<Sprite> s = create();
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) return RefPtr<Sprite>();
    RefPtr<Sprite> s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    RefPtr<Sprite> s = create();
    return s->setSpriteFrame(name) ? s : RefPtr<Sprite>();
}

bool Sprite::setTexture(const std::string& file) {
    // Fetched before anything changes, so a failure leaves the frame, size and name as they were.
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    setSpriteFrame(wholePicture(texture));
    pictureFile_ = file;
    return true;
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) return;
    setSpriteFrame(wholePicture(texture));
}

void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    // Null is ignored, so frame_ stays set once it has been set.
    if (!frame) return;
    frame_ = frame;
    pictureFile_.clear();
    setContentSize(frame->getOriginalSize());
    markDirty();
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        if (FileUtils::getInstance().isPopupNotify()) {
            Log::print("Sprite: no sprite frame named %s", frameName.c_str());
        }
        return false;
    }
    setSpriteFrame(frame);
    pictureFile_ = frameName;
    return true;
}

RefPtr<Texture2D> Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : RefPtr<Texture2D>();
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!frame_ || opacity == 0) return;
    const Texture2D& texture = *frame_->getTexture();
    const Rect rect = frame_->getRect();
    const Vec2 offset = frame_->getOffset();
    // With an original width of 100, a trimmed width of 60 and an offset of 5, the quad's left
    // edge is (100 - 60) / 2 + 5 = 25.
    const Size original = frame_->getOriginalSize();
    // A trimmed frame sits where it was cut from, within the original.
    const Rect local((original.width - rect.size.width) / 2 + offset.x,
                     (original.height - rect.size.height) / 2 + offset.y, rect.size.width,
                     rect.size.height);
    // Rotation changes only which texture point each corner samples; local keeps the upright size
    // either way.
    const QuadUv uv = frame_->isRotated()
                          ? QuadUv::forRotatedPixels(texture, frame_->getRectInPixels())
                          : QuadUv::forPixels(texture, frame_->getRectInPixels());
    addQuad(list, &texture, nodeToWorld, local, uv, Color4B(getColor(), opacity));
}

}  // namespace engine

#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A part of a texture that a sprite shows. The rectangle's origin is its top
// left corner in texture pixels and its size is the frame's upright size; a
// rotated frame is stored turned a quarter clockwise, so in the texture it
// covers size.height pixels across and size.width down. A trimmed frame remembers the size it had
// before its transparent border was cut (original size) and where its
// centre lies from the original's centre (offset, pixels, y up).
class SpriteFrame : public Ref {
public:
    // The whole of a rectangle, nothing trimmed. Null without a texture.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels);
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                      bool rotated, const Vec2& offsetInPixels,
                                      const Size& originalSizeInPixels);

    const RefPtr<Texture2D>& getTexture() const { return texture_; }
    // The frame upright (width and height as drawn), in pixels.
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }

    // The same in points, at the texture's content scale.
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine

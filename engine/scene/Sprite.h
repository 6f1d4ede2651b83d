#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture on the screen: a whole picture file or a sprite frame. Its
// content size is the picture's (or the untrimmed frame's) size in points,
// and it is anchored at its centre.
class Sprite : public Node {
public:
    // A sprite with no picture yet; it draws nothing.
    static RefPtr<Sprite> create();
    // The file is found along the search paths and read through the texture
    // cache. Null when it is missing or no picture.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // A frame of the sprite-frame cache; null (and one line when the file
    // notice is on) when no frame has the name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    const char* getClassName() const override { return "Sprite"; }

    // Change the picture; position, anchor, scale and tag stay. False (and
    // the old picture stays) when it cannot be had.
    bool setTexture(const std::string& file);
    void setTexture(const RefPtr<Texture2D>& texture);
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    bool setSpriteFrame(const std::string& frameName);

    const RefPtr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    RefPtr<Texture2D> getTexture() const;
    // The file name or frame name as given ("" when made from objects).
    const std::string& getPictureFile() const { return pictureFile_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

protected:
    Sprite();

private:
    RefPtr<SpriteFrame> frame_;
    std::string pictureFile_;
};

}  // namespace engine

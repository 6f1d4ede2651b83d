#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A nine-slice picture: the corners keep their size, the edges stretch
// along one side and the centre along both, so one small picture serves a
// panel or key background of any content size. Anchored at its centre.
class Scale9Sprite : public Node {
public:
    // The centre is the middle third of each side. Null when the file is
    // missing or no picture.
    static RefPtr<Scale9Sprite> create(const std::string& file);
    // capInsets: the stretchable centre in points of the picture, origin at
    // its top-left corner. An empty or outside rectangle means the thirds.
    static RefPtr<Scale9Sprite> create(const std::string& file, const Rect& capInsets);
    static RefPtr<Scale9Sprite> createWithTexture(const RefPtr<Texture2D>& texture,
                                                  const Rect& capInsets = Rect());

    const char* getClassName() const override { return "Scale9Sprite"; }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The picture's own size in points.
    Size getOriginalSize() const;
    const RefPtr<Texture2D>& getTexture() const { return texture_; }
    const std::string& getPictureFile() const { return pictureFile_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    Scale9Sprite();

    RefPtr<Texture2D> texture_;
    Rect capInsets_;
    std::string pictureFile_;
};

}  // namespace engine

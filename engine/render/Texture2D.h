#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace engine {

// A picture in memory, ready to draw. Renderers keep their own copy on the
// device, found by id and brought up to date when the version changes, so a
// texture never holds a pointer into a renderer that may be gone.
class Texture2D : public Ref {
public:
    // contentScale: pixels per point (the content scale factor for pictures,
    // the frame's pixels per point for text). Null for an empty image.
    static RefPtr<Texture2D> create(Image image, float contentScale = 1.0f);

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(image_.width), static_cast<float>(image_.height));
    }
    // The size in points: pixels divided by the content scale.
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    void setContentScale(float scale);

    const Image& getImage() const { return image_; }
    // Every pixel fully opaque: renderers may copy instead of blend.
    bool isOpaque() const { return opaque_; }
    // Replaces the pixels (a label's new text); the version moves on.
    void setImage(Image image);

    // Unique for the process's life, never reused.
    uint64_t getId() const { return id_; }
    uint64_t getVersion() const { return version_; }

    // The file it was read from ("" for pixels made in memory).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

private:
    Texture2D() = default;

    Image image_;
    float contentScale_ = 1.0f;
    bool opaque_ = false;
    uint64_t id_ = 0;
    uint64_t version_ = 0;
    std::string path_;
};

}  // namespace engine

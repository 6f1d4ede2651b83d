#pragma once

#include <cstdint>
#include <functional>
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
    // Makes the pixels when they are first needed; false with a reason when
    // it cannot.
    using PixelSource = std::function<bool(Image* out, std::string* error)>;
    // The same pixels written straight into rows of the texture's size.
    using DirectSource = std::function<bool(const PixelRows& into, std::string* error)>;

    // contentScale: pixels per point (the content scale factor for pictures,
    // the frame's pixels per point for text). Null for an empty image.
    static RefPtr<Texture2D> create(Image image, float contentScale = 1.0f);
    // A picture whose size is known (from its file's header) and whose
    // pixels are made on first use: sizes, frames and layout need no
    // pixels, so a picture nobody draws is never decoded. Pixels that
    // cannot be made, or come out at another size, are logged once and
    // drawn as clear ones. Null for an empty size or no source.
    static RefPtr<Texture2D> createLazy(int width, int height, PixelSource source,
                                        float contentScale = 1.0f);
    // As above, and a renderer that keeps its own copy may have the
    // pixels decoded straight into it (writePixelsInto).
    static RefPtr<Texture2D> createLazy(int width, int height, PixelSource source,
                                        DirectSource direct, float contentScale);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(width_), static_cast<float>(height_));
    }
    // The size in points: pixels divided by the content scale.
    Size getContentSize() const;
    float getContentScale() const { return contentScale_; }
    void setContentScale(float scale);

    // The pixels, made now if they are not yet (or again, once released).
    const Image& getImage() const;
    // Whether the pixels are in memory (false until a lazy picture is used,
    // and again after releasePixels).
    bool hasPixels() const { return !source_ || made_; }
    // Frees the pixels of a picture that can make them again from its file:
    // a renderer that keeps its own copy calls this once it has uploaded
    // them, so each picture is held once. Anything that asks for the pixels
    // later gets them decoded anew, the same; the version does not move.
    // Pixels made in memory (create, setImage) have no source and stay.
    void releasePixels() const;
    // Fills rows of the texture's size with its pixels, for a renderer that
    // keeps its own copy: a picture not in memory is decoded straight into
    // them and stays out of memory, as after releasePixels. Pixels that
    // cannot be made are logged once and written as clear ones, as getImage
    // would give them.
    void writePixelsInto(const PixelRows& into) const;
    // Every pixel fully opaque: renderers may copy instead of blend.
    bool isOpaque() const;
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
    void makePixels() const;
    // Pixels that cannot be made: clear ones of the known size, for good.
    void drawAsNothing() const;

    int width_ = 0;
    int height_ = 0;
    // Filled on first use for a lazy picture, which keeps its source to make
    // them again after a release; a source that fails is dropped (said once).
    mutable Image image_;
    mutable PixelSource source_;
    mutable DirectSource direct_;
    mutable bool made_ = false;
    mutable bool opaqueKnown_ = false;
    mutable bool opaque_ = false;
    float contentScale_ = 1.0f;
    uint64_t id_ = 0;
    uint64_t version_ = 0;
    std::string path_;
};

}  // namespace engine

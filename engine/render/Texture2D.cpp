/*
 * Holds a picture's pixels either for good or together with a source that can make them again. A
 * lazy texture goes from unmade to made in makePixels and back in releasePixels, while
 * writePixelsInto can fill a renderer's rows without keeping a copy. Decoding and releasing leave
 * the version alone, so they cause no new upload; setImage moves it. A source that fails ends in
 * drawAsNothing, after which the texture behaves like one made in memory.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"

#include <atomic>
#include <string>
#include <utility>

namespace engine {

namespace {

// Starts at 1, so the default id_ of 0 is not handed to the first texture.
std::atomic<uint64_t> nextTextureId{1};

bool allOpaque(const PixelRows& rows) {
    for (int y = 0; y < rows.height; ++y) {
        const uint8_t* row = rows.row(y);
        for (int x = 0; x < rows.width; ++x) {
            // Four bytes a pixel with alpha last: for x = 1 that is byte 7 of the row.
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

}  // namespace

RefPtr<Texture2D> Texture2D::create(Image image, float contentScale) {
    // A 2x3 image must hold 24 bytes. The cast comes first so that the product is taken in size_t,
    // not int.
    if (image.isEmpty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return RefPtr<Texture2D>();
    }
    RefPtr<Texture2D> t = RefPtr<Texture2D>::adopt(new Texture2D());
    t->id_ = nextTextureId++;
    t->setContentScale(contentScale);
    t->setImage(std::move(image));
    return t;
}

RefPtr<Texture2D> Texture2D::createLazy(int width, int height, PixelSource source,
                                        float contentScale) {
    if (width <= 0 || height <= 0 || !source) return RefPtr<Texture2D>();
    RefPtr<Texture2D> t = RefPtr<Texture2D>::adopt(new Texture2D());
    t->id_ = nextTextureId++;
    t->setContentScale(contentScale);
    t->width_ = width;
    t->height_ = height;
    t->source_ = std::move(source);
    t->made_ = false;
    ++t->version_;
    return t;
}

RefPtr<Texture2D> Texture2D::createLazy(int width, int height, PixelSource source,
                                        DirectSource direct, float contentScale) {
    RefPtr<Texture2D> t = createLazy(width, height, std::move(source), contentScale);
    if (t) t->direct_ = std::move(direct);
    return t;
}

void Texture2D::writePixelsInto(const PixelRows& into) const {
    if (into.width != width_ || into.height != height_) return;
    if (!made_ && source_ && direct_) {
        std::string error;
        if (direct_(into, &error)) {
            if (!opaqueKnown_) opaque_ = allOpaque(into);
            opaqueKnown_ = true;
            return;
        }
        Log::print("Warning: cannot read picture %s: %s", path_.c_str(), error.c_str());
        // Marks the pixels as made and drops both sources, so getImage below returns clear pixels
        // without a second try or warning.
        drawAsNothing();
    }
    copyPixels(getImage(), into);
    releasePixels();
}

void Texture2D::makePixels() const {
    if (made_) return;
    made_ = true;
    Image image;
    std::string error;
    if (!source_(&image, &error)) {
        Log::print("Warning: cannot read picture %s: %s", path_.c_str(), error.c_str());
    } else if (image.width != width_ || image.height != height_ ||
               image.rgba.size() != static_cast<std::size_t>(width_) * height_ * 4) {
        Log::print("Warning: cannot read picture %s: %dx%d pixels where its header says %dx%d",
                   path_.c_str(), image.width, image.height, width_, height_);
    } else {
        image_ = std::move(image);
        if (!opaqueKnown_) opaque_ = allOpaque(image_.rows());
        opaqueKnown_ = true;
        return;
    }
    drawAsNothing();
}

// Drawn as nothing, at the size the layout already uses; kept, as the
// source would only fail (and say so) again.
void Texture2D::drawAsNothing() const {
    made_ = true;
    source_ = nullptr;
    direct_ = nullptr;
    image_ = Image(width_, height_);
    opaque_ = false;
    opaqueKnown_ = true;
}

const Image& Texture2D::getImage() const {
    makePixels();
    return image_;
}

bool Texture2D::isOpaque() const {
    if (!opaqueKnown_) makePixels();
    return opaque_;
}

void Texture2D::releasePixels() const {
    // Without a source the pixels could not be made again. opaque_ stays known, so isOpaque needs
    // no new decode afterwards.
    if (!source_ || !made_) return;
    image_ = Image();
    made_ = false;
}

Size Texture2D::getContentSize() const {
    // A picture 128 pixels wide at scale 2 is 64 points wide.
    return Size(width_ / contentScale_, height_ / contentScale_);
}

void Texture2D::setContentScale(float scale) {
    // A scale of zero or less would make every size infinite.
    contentScale_ = scale > 0.0f ? scale : 1.0f;
}

void Texture2D::setImage(Image image) {
    if (image.isEmpty()) return;
    // A source left here would let releasePixels drop the new pixels and bring the old picture
    // back.
    source_ = nullptr;
    direct_ = nullptr;
    made_ = true;
    opaqueKnown_ = true;
    // The size is read before the move below, after which image should not be relied on.
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    opaque_ = allOpaque(image_.rows());
    ++version_;
}

}  // namespace engine

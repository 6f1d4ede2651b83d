#include "engine/render/Texture2D.h"

#include <atomic>
#include <utility>

namespace engine {

namespace {

std::atomic<uint64_t> nextTextureId{1};

bool allOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) return false;
    }
    return true;
}

}  // namespace

RefPtr<Texture2D> Texture2D::create(Image image, float contentScale) {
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

Size Texture2D::getContentSize() const {
    return Size(image_.width / contentScale_, image_.height / contentScale_);
}

void Texture2D::setContentScale(float scale) {
    // A scale of zero or less would make every size infinite.
    contentScale_ = scale > 0.0f ? scale : 1.0f;
}

void Texture2D::setImage(Image image) {
    if (image.isEmpty()) return;
    image_ = std::move(image);
    opaque_ = allOpaque(image_);
    ++version_;
}

}  // namespace engine

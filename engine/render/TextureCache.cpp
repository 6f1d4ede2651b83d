/*
 * Loads pictures by full path and hands out the same texture for as long as it stays cached.
 * addImage adds logging to addImageQuietly, which finds the path, reads the file and makes either
 * a lazy texture that keeps the file's bytes or one with its pixels ready. Only successes are
 * stored, so a failed load is tried afresh the next time. Lookups and removals by name share
 * keyFor, and the decoder has to be set before the first load.
 */
#include "engine/render/TextureCache.h"

#include <memory>
#include <utility>

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

namespace {
// Doubles as a marker: addImage knows a missing file by this prefix, so the other errors must
// begin differently.
const std::string kMissing = "no picture file ";
InstanceSlot<TextureCache> g_instance("TextureCache");
}  // namespace

TextureCache& TextureCache::getInstance() { return g_instance.get(); }

void TextureCache::setInstance(TextureCache* instance) { g_instance.set(instance); }

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() = default;

void TextureCache::setImageDecoder(std::unique_ptr<ImageDecoder> decoder) {
    // Lazy textures made earlier hold the old decoder through their own shared pointers and go on
    // using it.
    decoder_ = std::move(decoder);
}

void TextureCache::setContentScaleFactor(float factor) {
    // Written as a negation so that NaN, which fails every comparison, is turned away along with
    // zero and negative factors.
    if (!(factor > 0.0f)) return;
    contentScale_ = factor;
    for (auto& entry : textures_) entry.second->setContentScale(factor);
}

std::string TextureCache::keyFor(const std::string& fileOrKey) const {
    // An exact key wins, so pictures stored under a made-up key are found without a file search.
    if (textures_.count(fileOrKey)) return fileOrKey;
    FileUtils& files = FileUtils::getInstance();
    // Only a question: a name not cached is no missing file.
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    std::string full = files.fullPathForFilename(fileOrKey);
    // The switch belongs to the shared FileUtils, so its earlier value goes back, whatever it was.
    files.setPopupNotify(notify);
    return full;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& fileOrFullPath) {
    FileUtils& files = FileUtils::getInstance();
    std::string error;
    RefPtr<Texture2D> texture = addImageQuietly(fileOrFullPath, &error);
    if (texture) return texture;
    // Searching backwards from position 0 can match only at the start, which makes this a "starts
    // with" test.
    if (error.rfind(kMissing, 0) == 0) {
        // A missing file is the file utilities' notice to give.
        if (files.isPopupNotify()) {
            // The result is not used; the lookup is repeated with notices on for the sake of the
            // notice.
            files.fullPathForFilename(fileOrFullPath);
        }
    } else {
        Log::print("Warning: %s", error.c_str());
    }
    return texture;
}

RefPtr<Texture2D> TextureCache::addImageQuietly(const std::string& fileOrFullPath,
                                                std::string* error) {
    FileUtils& files = FileUtils::getInstance();
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    const std::string full =
        fileOrFullPath.empty() ? std::string() : files.fullPathForFilename(fileOrFullPath);
    files.setPopupNotify(notify);
    if (full.empty()) {
        if (error) *error = kMissing + fileOrFullPath;
        return RefPtr<Texture2D>();
    }
    auto found = textures_.find(full);
    // Answered before the decoder is looked at, so cached pictures are served even when there is
    // none.
    if (found != textures_.end()) return found->second;

    if (!decoder_) {
        if (error) *error = "cannot read picture " + full + ": no image decoder";
        return RefPtr<Texture2D>();
    }
    std::string why;
    // Shared because both sources below keep the same bytes, for as long as the texture may need
    // to decode again.
    auto bytes = std::make_shared<std::string>();
    Image image;
    int width = 0, height = 0;
    ImageDecoder::SizeResult header = ImageDecoder::SizeResult::Unknown;
    // Read quietly and only when of a size a picture may have: the one
    // warning that follows names the file and the reason.
    if (!FileUtils::readRegularFile(full, bytes.get(), decoder_->maxFileSize(), &why)) {
        // why says what went wrong
    } else if (bytes->empty()) {
        why = "empty file";
    } else {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        header = decoder_->readSize(data, bytes->size(), &width, &height, &why);
        // Known puts the decoding off, Unknown decodes into image at once, and NotAPicture refuses
        // the file without trying.
        const bool bad = header == ImageDecoder::SizeResult::NotAPicture ||
                         (header == ImageDecoder::SizeResult::Unknown &&
                          !decoder_->decode(data, bytes->size(), &image, &why));
        // An empty why means success from here on, so a failure that came without a reason must be
        // given one.
        if (bad && why.empty()) why = "not a picture";
    }
    RefPtr<Texture2D> texture;
    // The sources capture the decoder and the bytes but not the cache, as a texture may outlive
    // it.
    if (why.empty() && header == ImageDecoder::SizeResult::Known) {
        // The file's bytes wait in memory for the first frame that shows it.
        std::shared_ptr<ImageDecoder> decoder = decoder_;
        texture = Texture2D::createLazy(
            width, height,
            [decoder, bytes](Image* out, std::string* error) {
                return decoder->decode(reinterpret_cast<const unsigned char*>(bytes->data()),
                                       bytes->size(), out, error);
            },
            [decoder, bytes](const PixelRows& into, std::string* error) {
                return decoder->decodeInto(reinterpret_cast<const unsigned char*>(bytes->data()),
                                           bytes->size(), into, error);
            },
            contentScale_);
        if (!texture) why = "no pixels";
    } else if (why.empty()) {
        texture = Texture2D::create(std::move(image), contentScale_);
        if (!texture) why = "no pixels";
    }
    if (!texture) {
        if (error) *error = "cannot read picture " + full + ": " + why;
        return texture;
    }
    texture->setPath(full);
    // Stored under the resolved path, so two names that lead to the same file share one texture.
    textures_[full] = texture;
    return texture;
}

RefPtr<Texture2D> TextureCache::addImage(Image image, const std::string& key) {
    RefPtr<Texture2D> texture = Texture2D::create(std::move(image), contentScale_);
    // With an empty key the texture is returned uncached. A key already in use is pointed at the
    // new texture, and holders of the old one keep theirs.
    if (texture && !key.empty()) textures_[key] = texture;
    return texture;
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& fileOrKey) const {
    auto found = textures_.find(keyFor(fileOrKey));
    return found == textures_.end() ? RefPtr<Texture2D>() : found->second;
}

void TextureCache::removeTexture(const Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            // Both places that store a texture store a new one, so it has one key at most and the
            // search can stop here.
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileOrKey) {
    textures_.erase(keyFor(fileOrKey));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            // erase gives the next entry; the erased iterator must not be advanced.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine

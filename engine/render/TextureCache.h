#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class ImageDecoder;

// Pictures read once and shared, keyed by full path. A texture no node uses
// any more (the cache holds the only reference) can be dropped.
class TextureCache {
public:
    // The live engine context's.
    static TextureCache& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(TextureCache* instance);

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The host's picture reader; kept across removeAllTextures. With none,
    // every load fails with "no image decoder".
    void setImageDecoder(std::unique_ptr<ImageDecoder> decoder);
    bool hasImageDecoder() const { return decoder_ != nullptr; }

    // Pixels of a picture per point for the textures read from now on, and
    // for those already read.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScale_; }

    // A file name found along the search paths, or a full path. Null when
    // the file is missing (FileUtils' notice says so when it is on) or is no
    // picture (always one warning naming it). When the decoder can read the
    // size from the header, the pixels are decoded when first used.
    RefPtr<Texture2D> addImage(const std::string& fileOrFullPath);
    // The same without a word in the log: the reason goes to *error, for a
    // caller that reports the failure in its own terms.
    RefPtr<Texture2D> addImageQuietly(const std::string& fileOrFullPath, std::string* error);
    // Pixels made in memory under a key of the caller's choosing.
    RefPtr<Texture2D> addImage(Image image, const std::string& key);
    // Null when nothing is cached under the name's full path (or the key).
    RefPtr<Texture2D> getTextureForKey(const std::string& fileOrKey) const;

    void removeTexture(const Texture2D* texture);
    void removeTextureForKey(const std::string& fileOrKey);
    // Drops the textures only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    std::string keyFor(const std::string& fileOrKey) const;

    // Shared with the textures whose pixels it has still to make.
    std::shared_ptr<ImageDecoder> decoder_;
    float contentScale_ = 1.0f;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine

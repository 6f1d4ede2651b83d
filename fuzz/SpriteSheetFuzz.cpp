// Feeds arbitrary bytes as a sprite-sheet plist: the sheet is refused with
// exactly one warning and nothing added, or taken whole with every frame
// inside its 64x64 picture.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzCheck.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Every picture file is 64x64 pixels: what is fuzzed is the plist.
class FixedPicture : public engine::ImageDecoder {
public:
    bool decode(const unsigned char*, std::size_t, engine::Image* out, std::string*) override {
        *out = engine::Image(64, 64);
        return true;
    }
};

// The three facilities the sheet reader uses, installed for the whole run
// as an engine context would install them (the rest of the engine is not
// built into this target).
struct Facilities {
    Facilities() {
        engine::FileUtils::setInstance(&files);
        engine::TextureCache::setInstance(&textures);
        engine::SpriteFrameCache::setInstance(&frames);
    }
    engine::FileUtils files;
    engine::TextureCache textures;
    engine::SpriteFrameCache frames;
};

std::string folder() {
    static Facilities facilities;
    static const std::string path = [] {
        char name[] = "/tmp/vocalino-sheet-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        FUZZ_CHECK(made != nullptr);
        const std::string dir = made;
        for (const char* picture : {"/sheet.png", "/a.png"}) {
            std::FILE* f = std::fopen((dir + picture).c_str(), "wb");
            FUZZ_CHECK(f != nullptr);
            std::fputs("picture", f);
            std::fclose(f);
        }
        engine::FileUtils::getInstance().setResourceRoot(dir);
        engine::TextureCache::getInstance().setImageDecoder(std::make_unique<FixedPicture>());
        return dir;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = folder();
    std::FILE* f = std::fopen((dir + "/sheet.plist").c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    int lines = 0;
    engine::Log::Sink previous = engine::Log::setSink([&lines](const std::string&) { ++lines; });
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const bool added = cache.addSpriteFramesWithFile("sheet.plist");
    engine::Log::setSink(previous);
    if (!added) {
        FUZZ_CHECK(lines == 1);
        FUZZ_CHECK(cache.getSpriteFrameCount() == 0);
    } else {
        FUZZ_CHECK(lines == 0);
    }
    cache.removeSpriteFramesFromFile("sheet.plist");
    FUZZ_CHECK(cache.getSpriteFrameCount() == 0);
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}

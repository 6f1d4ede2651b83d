// Linked into every engine and app test: the test program is the host, and
// like the desktop program it hands the engine its backends — the SDL2 file
// decoders for sounds and pictures and the fontconfig text rasterizer.
#include "engine/audio/AudioEngine.h"
#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"

#include <memory>

namespace {

const bool kInstalled = [] {
    engine::AudioEngine::getInstance().setDecoder(std::make_unique<engine::SdlWavDecoder>());
    engine::TextureCache::getInstance().setImageDecoder(
        std::make_unique<engine::SdlImageDecoder>());
    engine::TextRasterizer::setShared(std::make_unique<engine::FontconfigTextRasterizer>());
    return true;
}();

}  // namespace

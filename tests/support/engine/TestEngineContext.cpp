/*
 * Hands the SDL2 decoders and the fontconfig rasterizer to the engine's shared objects, giving up
 * ownership of each one, and can also point file lookup at a single folder.
 */
#include "support/engine/TestEngineContext.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"

#include <memory>

namespace testsupport {

TestEngineContext::TestEngineContext() {
    engine::AudioEngine::getInstance().setDecoder(std::make_unique<engine::SdlWavDecoder>());
    engine::TextureCache::getInstance().setImageDecoder(
        std::make_unique<engine::SdlImageDecoder>());
    engine::TextRasterizer::setShared(std::make_unique<engine::FontconfigTextRasterizer>());
}

// The delegated constructor finishes first, so context_ exists and the backends are installed
// before the file paths are set.
TestEngineContext::TestEngineContext(const std::string& filesFolder) : TestEngineContext() {
    engine::FileUtils::getInstance().setResourceRoot(filesFolder);
    engine::FileUtils::getInstance().setSearchPaths({filesFolder});
}

}  // namespace testsupport

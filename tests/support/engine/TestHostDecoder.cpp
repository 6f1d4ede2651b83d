// Linked into every test that plays sounds: the test program is the host,
// and like the desktop program it hands the engine the SDL2 file decoder.
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"

#include <memory>

namespace {

const bool kInstalled = [] {
    engine::AudioEngine::getInstance().setDecoder(std::make_unique<engine::SdlWavDecoder>());
    return true;
}();

}  // namespace

#pragma once

#include "engine/SoundDecoder.h"

namespace engine {

// Reads WAV files with SDL2 (PCM 8/16/24/32-bit, float, ADPCM) and converts
// them to 16-bit at the wanted rate with SDL's audio converter. Needs no
// SDL initialisation, so it works without an audio device.
class SdlWavDecoder : public SoundDecoder {
  public:
    bool decode(const std::vector<unsigned char>& bytes, int sampleRate, SoundBuffer* out,
                std::string* error) override;
};

}  // namespace engine

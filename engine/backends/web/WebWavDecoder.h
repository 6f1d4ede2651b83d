#pragma once

#include "engine/audio/SoundDecoder.h"

namespace engine {

// Reads the clips: plain 16-bit PCM WAV files, mono or stereo, at their own
// rate (the mixer resamples). Anything else is refused with the reason; the
// page ships nothing else.
class WebWavDecoder : public SoundDecoder {
public:
    using SoundDecoder::decode;
    bool decode(const unsigned char* data, std::size_t size, int sampleRate, SoundBuffer* out,
                std::string* error) override;
};

}  // namespace engine

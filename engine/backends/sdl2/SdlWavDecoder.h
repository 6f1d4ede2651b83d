#pragma once

#include "engine/audio/SoundDecoder.h"

namespace engine {

class SdlAudioLibrary;

// Reads WAV files. Plain 16-bit PCM already at the wanted rate (what our
// clips are) is taken as it stands by our own reader; everything else (PCM
// 8/24/32-bit, float, ADPCM, other rates) is read and converted by SDL2's
// loader and audio converter, the library being loaded only then. Needs no
// SDL initialisation, so it works without an audio device.
//
// Whatever the path, a file is refused before anything is converted when
// its rate is not one a clip can have, or when it lasts longer than a clip
// may: a header of a few bytes can otherwise ask for hours of samples.
class SdlWavDecoder : public SoundDecoder {
public:
    static constexpr int kMinRate = 4000;
    static constexpr int kMaxRate = 384000;
    // No voice clip the catalogue times lasts more than a second and no key
    // sound is longer; ten seconds leaves room for any recording of one.
    static constexpr double kMaxSeconds = 10.0;

    // Uses SdlAudioLibrary::shared() when a file needs SDL.
    SdlWavDecoder() = default;
    // Uses the given library, which must outlive the decoder.
    explicit SdlWavDecoder(const SdlAudioLibrary& library) : library_(&library) {}

    using SoundDecoder::decode;
    bool decode(const unsigned char* data, std::size_t size, int sampleRate, SoundBuffer* out,
                std::string* error) override;
    // Plain 16-bit PCM at the wanted rate is played from the mapping itself.
    bool decodeMapped(MappedFile file, int sampleRate, SoundBuffer* out,
                      std::string* error) override;
    bool decodesMappedInPlace(const unsigned char* head, std::size_t available, std::size_t size,
                              int sampleRate) override;

private:
    bool decodeWithSdl(const SdlAudioLibrary& sdl, const unsigned char* data, std::size_t size,
                       int sampleRate, SoundBuffer* out, std::string* error);

    const SdlAudioLibrary* library_ = nullptr;
};

}  // namespace engine

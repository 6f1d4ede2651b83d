/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples, mono or stereo, and hands them to
 * a SoundBuffer. SDL parses the bytes into a buffer of its own, a converter is built from the
 * source's format to the wanted one, and the result is moved out in the last step. Until that step
 * the caller's buffer is untouched, and a failure returns false with a reason if a string was
 * given for it.
 */
#include "engine/backends/SdlWavDecoder.h"

#include "engine/SoundBuffer.h"

#include <SDL.h>

#include <cstring>
#include <limits>

namespace engine {

std::unique_ptr<SoundDecoder> SoundDecoder::createDefault() {
    return std::make_unique<SdlWavDecoder>();
}

bool SdlWavDecoder::decode(const std::vector<unsigned char>& bytes, int sampleRate,
                           SoundBuffer* out, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (!out) {
        return fail("no buffer to decode into");
    }
    if (bytes.empty()) {
        return fail("empty file");
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return fail("file too large");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return fail(SDL_GetError());
    }
    SDL_AudioSpec source;
    Uint8* wav = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too. From here each way out must free wav.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &wav, &length)) {
        return fail(SDL_GetError());
    }

    // Mono stays mono; a source with more than two channels is mixed down to stereo.
    const int channels = source.channels == 1 ? 1 : 2;
    const int rate = sampleRate > 0 ? sampleRate : source.freq;
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    // For 16-bit stereo a frame is 4 bytes, so a length of 1003 becomes 1000.
    length -= frameBytes ? length % frameBytes : 0;  // whole frames only

    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(channels), rate);
    if (built < 0) {
        std::string why = SDL_GetError();
        SDL_FreeWAV(wav);
        return fail("cannot convert: " + why);
    }
    std::vector<int16_t> samples;
    // 0 means the data already has the wanted format, channels and rate, so its bytes are the
    // samples.
    if (built == 0 || length == 0) {
        samples.resize(length / sizeof(int16_t));
        if (length) {
            std::memcpy(samples.data(), wav, length);
        }
    } else {
        // SDL converts in place and a step may grow the data, so the buffer holds len_mult times
        // the input; len_cvt then tells how many bytes are the result.
        std::vector<Uint8> work(static_cast<std::size_t>(length) * cvt.len_mult);
        std::memcpy(work.data(), wav, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            std::string why = SDL_GetError();
            SDL_FreeWAV(wav);
            return fail("cannot convert: " + why);
        }
        samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(int16_t));
        std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    }
    SDL_FreeWAV(wav);
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    if (!out->loadFromSamples(std::move(samples), channels, rate)) {
        return fail("unsupported format");
    }
    return true;
}

}  // namespace engine

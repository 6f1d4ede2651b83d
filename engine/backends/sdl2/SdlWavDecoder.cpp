#include "engine/backends/sdl2/SdlWavDecoder.h"

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/WavReader.h"
#include "engine/backends/sdl2/SdlAudioLibrary.h"

#include <SDL.h>

#include <cstring>
#include <limits>

namespace engine {
namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return false;
}

// Why a sound of `frames` at `rate` cannot be a clip, or "" when it can.
std::string limitProblem(long long rate, double frames) {
    if (rate < SdlWavDecoder::kMinRate || rate > SdlWavDecoder::kMaxRate) {
        return "sample rate of " + std::to_string(rate) + " Hz is not one a clip can have (" +
               std::to_string(SdlWavDecoder::kMinRate) + " to " +
               std::to_string(SdlWavDecoder::kMaxRate) + ")";
    }
    const double seconds = frames / static_cast<double>(rate);
    if (seconds > SdlWavDecoder::kMaxSeconds) {
        return "sound of " + std::to_string(static_cast<long long>(seconds)) +
               " seconds is longer than a clip may be (" +
               std::to_string(static_cast<int>(SdlWavDecoder::kMaxSeconds)) + ")";
    }
    return std::string();
}

bool isLittleEndianHost() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Whether samples parsed from a mapping can be played where they lie.
bool playsInPlace(const WavReader& wav, int sampleRate) {
    return isLittleEndianHost() && wav.isPcm16() &&
           (sampleRate <= 0 || wav.getSampleRate() == sampleRate) &&
           limitProblem(wav.getSampleRate(), static_cast<double>(wav.getFrameCount())).empty() &&
           wav.getDataOffset() % alignof(int16_t) == 0;
}

}  // namespace

bool SdlWavDecoder::decode(const unsigned char* data, std::size_t size, int sampleRate,
                           SoundBuffer* out, std::string* error) {
    if (!out) {
        return fail(error, "no buffer to decode into");
    }
    if (!data || size == 0) {
        return fail(error, "empty file");
    }

    WavReader wav;
    std::string malformed;
    // Only a file whose chunks all lie inside it goes further: SDL's loader
    // takes the header's lengths at their word and allocates them first.
    if (!wav.parse(data, size, &malformed)) return fail(error, malformed);
    const std::string problem =
        limitProblem(wav.getSampleRate(), static_cast<double>(wav.getFrameCount()));
    if (!problem.empty()) return fail(error, problem);
    if (wav.isPcm16() && (sampleRate <= 0 || wav.getSampleRate() == sampleRate)) {
        // Already what the mixer wants: the samples are copied once, as they are.
        const int channels = wav.getChannelCount();
        std::vector<int16_t> samples(wav.getFrameCount() * static_cast<std::size_t>(channels));
        const unsigned char* p = wav.getData();
        if (samples.empty()) {
            // A data chunk without a whole frame: nothing to copy.
        } else if (isLittleEndianHost()) {
            std::memcpy(samples.data(), p, samples.size() * sizeof(int16_t));
        } else {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            }
        }
        if (!out->loadFromSamples(std::move(samples), channels, wav.getSampleRate())) {
            return fail(error, "unsupported format");
        }
        return true;
    }

    if (!library_) {
        library_ = &SdlAudioLibrary::shared();
    }
    if (!library_->isLoaded()) {
        return fail(error, "this WAV needs SDL: " + library_->getError());
    }
    return decodeWithSdl(*library_, data, size, sampleRate, out, error);
}

bool SdlWavDecoder::decodeMapped(MappedFile file, int sampleRate, SoundBuffer* out,
                                 std::string* error) {
    if (!out) {
        return fail(error, "no buffer to decode into");
    }
    WavReader wav;
    if (file.isOpen() && wav.parse(file.getData(), file.getSize(), nullptr) &&
        playsInPlace(wav, sampleRate)) {
        const int channels = wav.getChannelCount();
        const std::size_t count = wav.getFrameCount() * static_cast<std::size_t>(channels);
        // The pages the header brought in stay: the engine maps a clip when
        // it first plays (AudioEngine), so they are read next.
        if (!out->viewMapped(std::move(file), wav.getDataOffset(), count, channels,
                             wav.getSampleRate())) {
            return fail(error, "unsupported format");
        }
        return true;
    }
    // Anything else, samples at an odd offset too, is decoded as from bytes.
    return decode(file.getData(), file.getSize(), sampleRate, out, error);
}

bool SdlWavDecoder::decodesMappedInPlace(const unsigned char* head, std::size_t available,
                                         std::size_t size, int sampleRate) {
    WavReader wav;
    bool complete = true;
    return wav.parseHead(head, available, size, nullptr, &complete) &&
           playsInPlace(wav, sampleRate);
}

bool SdlWavDecoder::decodeWithSdl(const SdlAudioLibrary& sdl, const unsigned char* data,
                                  std::size_t size, int sampleRate, SoundBuffer* out,
                                  std::string* error) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return fail(error, "file too large");
    }
    SDL_RWops* rw = sdl.RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        return fail(error, sdl.GetError());
    }
    SDL_AudioSpec source;
    Uint8* wav = nullptr;
    Uint32 length = 0;
    if (!sdl.LoadWAV_RW(rw, 1, &source, &wav, &length)) {
        return fail(error, sdl.GetError());
    }

    const int channels = source.channels == 1 ? 1 : 2;
    const int rate = sampleRate > 0 ? sampleRate : source.freq;
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    length -= frameBytes ? length % frameBytes : 0;  // whole frames only
    // SDL's own reading of the header decides, before the converter is
    // asked for a buffer of the converted length.
    const Uint32 frames = frameBytes ? length / frameBytes : 0;
    const std::string problem = limitProblem(source.freq, static_cast<double>(frames));
    if (!problem.empty()) {
        sdl.FreeWAV(wav);
        return fail(error, problem);
    }

    SDL_AudioCVT cvt;
    int built = sdl.BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(channels), rate);
    if (built < 0) {
        std::string why = sdl.GetError();
        sdl.FreeWAV(wav);
        return fail(error, "cannot convert: " + why);
    }
    std::vector<int16_t> samples;
    if (built == 0 || length == 0) {
        samples.resize(length / sizeof(int16_t));
        if (length) {
            std::memcpy(samples.data(), wav, samples.size() * sizeof(int16_t));
        }
    } else {
        // The converter works in place in a buffer len_mult times the input;
        // the samples vector is that buffer, so nothing is copied out.
        const std::size_t room = static_cast<std::size_t>(length) * cvt.len_mult;
        samples.resize((room + 1) / sizeof(int16_t));
        std::memcpy(samples.data(), wav, length);
        cvt.buf = reinterpret_cast<Uint8*>(samples.data());
        cvt.len = static_cast<int>(length);
        if (sdl.ConvertAudio(&cvt) != 0) {
            std::string why = sdl.GetError();
            sdl.FreeWAV(wav);
            return fail(error, "cannot convert: " + why);
        }
        samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(int16_t));
        samples.shrink_to_fit();
    }
    sdl.FreeWAV(wav);
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    if (!out->loadFromSamples(std::move(samples), channels, rate)) {
        return fail(error, "unsupported format");
    }
    return true;
}

}  // namespace engine

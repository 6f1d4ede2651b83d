#include "engine/audio/Mixer.h"

#include "engine/audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

constexpr std::size_t kChunkFrames = 1024;
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr uint64_t kFracMask = 0xffffffffu;
constexpr uint64_t kUnitStep = uint64_t{1} << 32;

int16_t clampToSample(float value) {
    long v = std::lrint(value);
    return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
}

// Walks a voice at unit step through `frames` output frames in runs of whole
// samples up to the end of its buffer: run(first sample, first frame, length).
// A voice that loops starts over; one that does not sets *ended. Returns the
// frames played. (V is the mixer's Voice.)
template <typename V, typename Run>
std::size_t playUnitRuns(V& v, std::size_t frames, bool* ended, const Run& run) {
    const auto count = static_cast<std::size_t>(v.end >> 32);
    std::size_t f = 0;
    while (f < frames) {
        const auto i = static_cast<std::size_t>(v.position >> 32);
        const std::size_t n = std::min(frames - f, count - i);
        run(i, f, n);
        f += n;
        v.position += static_cast<uint64_t>(n) << 32;
        if (v.position >= v.end) {
            if (!v.loop) {
                *ended = true;
                return f;
            }
            v.position = 0;
        }
    }
    return f;
}

// Each mono sample as it is, on the left and on the right: eight at a time
// where the processor has the instructions (most of a spoken phrase is
// one voice, so most of a render is this copy).
void toBothChannels(const int16_t* from, int16_t* to, std::size_t frames) {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= frames; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * k), _mm_unpacklo_epi16(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * k + 8), _mm_unpackhi_epi16(v, v));
    }
#endif
    for (; k < frames; ++k) {
        to[2 * k] = from[k];
        to[2 * k + 1] = from[k];
    }
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    // Room up front, so the device callback seldom has to allocate.
    pending_.reserve(64);
    taken_.reserve(64);
    voices_.reserve(64);
    acc_.resize(kChunkFrames * kChannels);
}

void Mixer::push(Command command) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(command));
}

void Mixer::play(unsigned int id, std::shared_ptr<const SoundBuffer> buffer, bool loop, float pitch,
                 float pan, float gain) {
    if (!buffer) {
        return;
    }
    Command c(Command::Play);
    c.id = id;
    c.buffer = std::move(buffer);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    push(std::move(c));
}

void Mixer::stop(unsigned int id) {
    Command c(Command::Stop);
    c.id = id;
    push(std::move(c));
}

void Mixer::stopAll() { push(Command(Command::StopAll)); }
void Mixer::pauseAll() { push(Command(Command::PauseAll)); }
void Mixer::resumeAll() { push(Command(Command::ResumeAll)); }

void Mixer::setVolume(float volume) {
    Command c(Command::Volume);
    c.gain = volume;
    push(std::move(c));
}

void Mixer::startVoice(Command& c) {
    const SoundBuffer& b = *c.buffer;
    if (b.getFrameCount() == 0) {
        return;
    }
    float pan = std::clamp(c.pan, -1.0f, 1.0f);
    float gain = std::max(c.gain, 0.0f);
    double speed = static_cast<double>(c.pitch) * b.getSampleRate() / sampleRate_;
    // At least one step per frame, and never so far that the position overflows.
    auto step = static_cast<uint64_t>(std::clamp(std::llround(speed * kOne), 1LL, 1LL << 48));
    Voice v{c.id,
            std::move(c.buffer),
            0,
            step,
            static_cast<uint64_t>(b.getFrameCount()) << 32,
            c.loop,
            false,
            gain * (pan > 0.0f ? 1.0f - pan : 1.0f),
            gain * (pan < 0.0f ? 1.0f + pan : 1.0f)};
    voices_.push_back(std::move(v));
}

void Mixer::applyCommands() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken_.swap(pending_);
    }
    for (Command& c : taken_) {
        switch (c.type) {
            case Command::Play:
                startVoice(c);
                break;
            case Command::Stop:
                voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                             [&](const Voice& v) { return v.id == c.id; }),
                              voices_.end());
                break;
            case Command::StopAll:
                voices_.clear();
                break;
            case Command::PauseAll:
                for (Voice& v : voices_) {
                    v.paused = true;
                }
                break;
            case Command::ResumeAll:
                for (Voice& v : voices_) {
                    v.paused = false;
                }
                break;
            case Command::Volume:
                volume_ = std::clamp(c.gain, 0.0f, 1.0f);
                break;
        }
    }
    taken_.clear();
}

void Mixer::mixVoice(Voice& v, float* acc, std::size_t frames, bool* finished) {
    if (isUnitStep(v)) {
        mixUnitVoice(v, acc, frames, finished);
        return;
    }
    const int16_t* s = v.buffer->getData();
    const bool stereo = v.buffer->getChannelCount() == 2;
    const uint64_t last = (v.end >> 32) - 1;
    for (std::size_t f = 0; f < frames; ++f) {
        uint64_t i = v.position >> 32;
        float frac = static_cast<float>(v.position & kFracMask) * (1.0f / 4294967296.0f);
        // Past the last frame a loop interpolates towards its start, a
        // one-shot holds its last value.
        uint64_t j = i < last ? i + 1 : (v.loop ? 0 : i);
        float l0, r0, l1, r1;
        if (stereo) {
            l0 = s[2 * i];
            r0 = s[2 * i + 1];
            l1 = s[2 * j];
            r1 = s[2 * j + 1];
        } else {
            l0 = r0 = s[i];
            l1 = r1 = s[j];
        }
        acc[2 * f] += (l0 + frac * (l1 - l0)) * v.gainLeft;
        acc[2 * f + 1] += (r0 + frac * (r1 - r0)) * v.gainRight;
        v.position += v.step;
        if (v.position >= v.end) {
            if (!v.loop) {
                *finished = true;
                return;
            }
            v.position %= v.end;
        }
    }
}

bool Mixer::isUnitStep(const Voice& v) {
    return v.step == kUnitStep && (v.position & kFracMask) == 0;
}

// At unit step the position never has a fraction, so interpolating would add
// 0 * (next - this) to each sample: the sample itself, bit for bit. Whole
// runs up to the end of the buffer go in one tight loop.
void Mixer::mixUnitVoice(Voice& v, float* acc, std::size_t frames, bool* finished) {
    const int16_t* s = v.buffer->getData();
    const bool stereo = v.buffer->getChannelCount() == 2;
    const float gl = v.gainLeft;
    const float gr = v.gainRight;
    bool ended = false;
    playUnitRuns(v, frames, &ended, [&](std::size_t i, std::size_t f, std::size_t run) {
        float* a = acc + kChannels * f;
        if (stereo) {
            const int16_t* p = s + 2 * i;
            for (std::size_t k = 0; k < run; ++k) {
                a[2 * k] += static_cast<float>(p[2 * k]) * gl;
                a[2 * k + 1] += static_cast<float>(p[2 * k + 1]) * gr;
            }
        } else {
            const int16_t* p = s + i;
            for (std::size_t k = 0; k < run; ++k) {
                const auto x = static_cast<float>(p[k]);
                a[2 * k] += x * gl;
                a[2 * k + 1] += x * gr;
            }
        }
    });
    if (ended) *finished = true;
}

// The only voice sounding, at unit step: each output sample is what the
// accumulator would have held (0 + sample * gain) times the volume, so it is
// written directly. At gain and volume 1 that is the sample unchanged.
void Mixer::mixAlone(Voice& v, int16_t* out, std::size_t frames, bool* finished) const {
    const int16_t* s = v.buffer->getData();
    const bool stereo = v.buffer->getChannelCount() == 2;
    const float gl = v.gainLeft;
    const float gr = v.gainRight;
    const float volume = volume_;
    const bool asIs = gl == 1.0f && gr == 1.0f && volume == 1.0f;
    bool ended = false;
    const std::size_t played =
        playUnitRuns(v, frames, &ended, [&](std::size_t i, std::size_t f, std::size_t run) {
            int16_t* o = out + kChannels * f;
            if (stereo) {
                const int16_t* p = s + 2 * i;
                if (asIs) {
                    std::memcpy(o, p, run * kChannels * sizeof(int16_t));
                } else {
                    for (std::size_t k = 0; k < run; ++k) {
                        o[2 * k] = clampToSample(static_cast<float>(p[2 * k]) * gl * volume);
                        o[2 * k + 1] =
                            clampToSample(static_cast<float>(p[2 * k + 1]) * gr * volume);
                    }
                }
            } else {
                const int16_t* p = s + i;
                if (asIs) {
                    toBothChannels(p, o, run);
                } else {
                    for (std::size_t k = 0; k < run; ++k) {
                        const auto x = static_cast<float>(p[k]);
                        o[2 * k] = clampToSample(x * gl * volume);
                        o[2 * k + 1] = clampToSample(x * gr * volume);
                    }
                }
            }
        });
    if (ended) {
        *finished = true;
        std::fill(out + kChannels * played, out + kChannels * frames, int16_t{0});
    }
}

void Mixer::mix(int16_t* out, std::size_t frames) {
    applyCommands();
    while (frames > 0) {
        Voice* alone = nullptr;
        std::size_t sounding = 0;
        for (Voice& v : voices_) {
            if (!v.paused) {
                ++sounding;
                alone = &v;
            }
        }
        if (sounding == 0) {
            // Nothing can start before the next mix: the rest is silence.
            std::fill(out, out + frames * kChannels, int16_t{0});
            break;
        }
        std::size_t n = frames;
        if (sounding == 1 && isUnitStep(*alone)) {
            bool finished = false;
            mixAlone(*alone, out, n, &finished);
            if (finished) {
                alone->buffer.reset();
            }
        } else {
            n = std::min(frames, kChunkFrames);
            float* acc = acc_.data();
            std::fill(acc, acc + n * kChannels, 0.0f);
            for (Voice& v : voices_) {
                if (v.paused) {
                    continue;
                }
                bool finished = false;
                mixVoice(v, acc, n, &finished);
                if (finished) {
                    v.buffer.reset();
                }
            }
            for (std::size_t k = 0; k < n * kChannels; ++k) {
                out[k] = clampToSample(acc[k] * volume_);
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) { return !v.buffer; }),
                      voices_.end());
        out += n * kChannels;
        frames -= n;
    }
    voiceCount_.store(voices_.size(), std::memory_order_release);
}

std::size_t Mixer::framesUntilOneShotsEnd() {
    applyCommands();
    voiceCount_.store(voices_.size(), std::memory_order_release);
    uint64_t most = 0;
    for (const Voice& v : voices_) {
        if (v.loop || v.paused) {
            continue;
        }
        // Frames k = 0, 1, ... play while position + k * step < end.
        uint64_t left = v.end - v.position;
        most = std::max(most, (left + v.step - 1) / v.step);
    }
    return static_cast<std::size_t>(most);
}

}  // namespace engine

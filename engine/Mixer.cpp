/*
 * Mixes playing voices into interleaved 16-bit stereo. The control calls only queue commands under
 * a mutex; mix takes the whole queue at its start and applies it in order, so the voices and the
 * volume belong to the mixing thread and need no lock. Each voice steps through its buffer in
 * 32.32 fixed point and adds interpolated samples to a float accumulator, which is scaled by the
 * volume and clamped at the end.
 */
#include "engine/Mixer.h"

#include "engine/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// mix works in pieces of at most this many frames, so the accumulator sized once in the
// constructor serves a request of any length.
constexpr std::size_t kChunkFrames = 1024;
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr uint64_t kFracMask = 0xffffffffu;

// Loud voices can add up past 16 bits; clamping turns 40000 into 32767 instead of letting it wrap
// to a negative value.
int16_t clampToSample(float value) {
    long v = std::lrint(value);
    return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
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
    // Dropped here, because startVoice dereferences the buffer unchecked.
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
    // Buffer frames per output frame: a 22050 Hz buffer at pitch 1 in a 44100 Hz mixer gives 0.5,
    // stored as a step of 2147483648.
    double speed = static_cast<double>(c.pitch) * b.getSampleRate() / sampleRate_;
    // At least one step per frame, and never so far that the position overflows.
    auto step = static_cast<uint64_t>(std::clamp(std::llround(speed * kOne), 1LL, 1LL << 48));
    // Moving the pointer hands over ownership but leaves the buffer where it is, so b stays valid
    // below. Pan only lowers the far side: 0.5 halves the left gain and keeps the right one full.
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
        // Only the swap is locked, so callers never wait while commands are carried out; the two
        // lists also trade their storage, which is reused.
        std::lock_guard<std::mutex> lock(mutex_);
        taken_.swap(pending_);
    }
    for (Command& c : taken_) {
        switch (c.type) {
            case Command::Play:
                startVoice(c);
                break;
            case Command::Stop:
                // play does not replace a voice that has the same id, so every voice carrying it
                // goes; an unknown id changes nothing.
                voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                             [&](const Voice& v) { return v.id == c.id; }),
                              voices_.end());
                break;
            case Command::StopAll:
                voices_.clear();
                break;
            case Command::PauseAll:
                // Reaches only the voices started so far: a Play later in the queue starts
                // unpaused.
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
    const int16_t* s = v.buffer->getSamples().data();
    const bool stereo = v.buffer->getChannelCount() == 2;
    // startVoice refuses empty buffers, so end holds at least one frame and this cannot wrap below
    // zero.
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
            // Keeps the overshoot, so a loop that passes its end by 0.25 frame resumes at 0.25. A
            // remainder is needed because one step may be longer than the whole buffer.
            v.position %= v.end;
        }
    }
}

void Mixer::mix(int16_t* out, std::size_t frames) {
    applyCommands();
    while (frames > 0) {
        std::size_t n = std::min(frames, kChunkFrames);
        float* acc = acc_.data();
        std::fill(acc, acc + n * kChannels, 0.0f);
        for (Voice& v : voices_) {
            if (v.paused) {
                continue;
            }
            bool finished = false;
            mixVoice(v, acc, n, &finished);
            if (finished) {
                // An empty buffer pointer marks the voice for the erase below; erasing here would
                // upset the loop over voices_.
                v.buffer.reset();
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) { return !v.buffer; }),
                      voices_.end());
        for (std::size_t k = 0; k < n * kChannels; ++k) {
            out[k] = clampToSample(acc[k] * volume_);
        }
        out += n * kChannels;
        frames -= n;
    }
    voiceCount_.store(voices_.size(), std::memory_order_release);
}

std::size_t Mixer::framesUntilOneShotsEnd() {
    // Counts plays still waiting in the queue. As this changes voices_, it must not run at the
    // same time as mix.
    applyCommands();
    voiceCount_.store(voices_.size(), std::memory_order_release);
    uint64_t most = 0;
    for (const Voice& v : voices_) {
        if (v.loop || v.paused) {
            continue;
        }
        // Frames k = 0, 1, ... play while position + k * step < end.
        uint64_t left = v.end - v.position;
        // Rounds up: 10 frames left at a step of 1.5 last 7 output frames, the seventh starting at
        // 9.
        most = std::max(most, (left + v.step - 1) / v.step);
    }
    return static_cast<std::size_t>(most);
}

}  // namespace engine

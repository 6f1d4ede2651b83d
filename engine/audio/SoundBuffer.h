#pragma once

#include "engine/platform/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A decoded sound: interleaved 16-bit PCM, mono or stereo, at a known rate.
// Immutable once loaded, so the mixer thread can read it while the UI thread
// keeps it in the cache. The samples are either its own or, for a file that
// already holds them as the mixer wants them, read where they lie in a
// mapping of that file, which the buffer then keeps until it goes.
class SoundBuffer {
public:
    SoundBuffer() = default;
    // Moves keep the samples where they are; the source is left empty.
    SoundBuffer(SoundBuffer&& other) noexcept;
    SoundBuffer& operator=(SoundBuffer&& other) noexcept;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Takes interleaved frames; false (buffer left empty) unless channels is
    // 1 or 2, the rate is positive and the samples are whole frames.
    bool loadFromSamples(std::vector<int16_t> samples, int channelCount, int sampleRate);
    // Takes the file and reads `sampleCount` little-endian samples from
    // `offset` bytes into it. False (buffer left empty, the file released)
    // under the same conditions as loadFromSamples, or when the samples do
    // not lie wholly inside the file, or `offset` is not 16-bit aligned.
    bool viewMapped(MappedFile file, std::size_t offset, std::size_t sampleCount, int channelCount,
                    int sampleRate);

    // What the mixer reads: getSampleCount() interleaved samples.
    const int16_t* getData() const { return data_; }
    std::size_t getSampleCount() const { return count_; }
    // A copy of the samples, for checks.
    std::vector<int16_t> getSamples() const { return {data_, data_ + count_}; }
    bool isMapped() const { return mapping_.isOpen(); }

    int getChannelCount() const { return channels_; }
    int getSampleRate() const { return sampleRate_; }
    std::size_t getFrameCount() const;
    double getDuration() const;
    bool isEmpty() const { return count_ == 0; }

private:
    static bool isValidFormat(std::size_t sampleCount, int channelCount, int sampleRate);
    void clear();

    std::vector<int16_t> owned_;
    MappedFile mapping_;
    const int16_t* data_ = nullptr;
    std::size_t count_ = 0;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

}  // namespace engine

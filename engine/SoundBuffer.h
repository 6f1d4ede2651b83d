#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A decoded sound: interleaved 16-bit PCM, mono or stereo, at a known rate.
// Immutable once loaded, so the mixer thread can read it while the UI thread
// keeps it in the cache.
class SoundBuffer {
  public:
    SoundBuffer() = default;

    // Takes interleaved frames; false (buffer left empty) unless channels is
    // 1 or 2, the rate is positive and the samples are whole frames.
    bool loadFromSamples(std::vector<int16_t> samples, int channelCount, int sampleRate);

    const std::vector<int16_t>& getSamples() const { return samples_; }
    int getChannelCount() const { return channels_; }
    int getSampleRate() const { return sampleRate_; }
    std::size_t getFrameCount() const;
    double getDuration() const;
    bool isEmpty() const { return samples_.empty(); }

  private:
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

}  // namespace engine

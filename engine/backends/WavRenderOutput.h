#pragma once

#include "engine/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Offline rendering on the frame loop's virtual time: a sound played at time
// t starts at frame round((t - startTime) * rate) of the result. Everything
// is mixed on the calling thread, so the same calls always give the same
// samples. The result is stereo 16-bit PCM, kept in memory until written.
class WavRenderOutput : public AudioOutput {
  public:
    explicit WavRenderOutput(int sampleRate = 44100, double startTime = 0.0);

    int getSampleRate() const override { return sampleRate_; }
    void attach(Mixer* mixer) override { mixer_ = mixer; }
    void sync(double time) override { renderUntil(time); }

    // Mixes up to the frame of `time`; a time already rendered does nothing.
    void renderUntil(double time);
    // Mixes until every one-shot voice has ended (looping voices are cut
    // there), then writes the WAV file. False, with one line naming the file,
    // when it cannot be written; an existing file is replaced only whole.
    bool finish(const std::string& path);
    bool writeFile(const std::string& path) const;

    static std::size_t frameForTime(double time, double startTime, int sampleRate);

    // Interleaved left/right samples rendered so far.
    const std::vector<int16_t>& getSamples() const { return samples_; }
    std::size_t getFrameCount() const;

  private:
    void renderFrames(std::size_t frames);

    const int sampleRate_;
    const double startTime_;
    Mixer* mixer_ = nullptr;
    std::vector<int16_t> samples_;
};

}  // namespace engine

#pragma once

#include "engine/audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Offline rendering on the frame loop's virtual time: a sound played at time
// t starts at frame round((t - startTime) * rate) of the result. Everything
// is mixed on the calling thread, so the same calls always give the same
// samples. The result is stereo 16-bit PCM, kept in memory until written,
// or, after streamTo, written to the file as it is rendered.
class WavRenderOutput : public AudioOutput {
public:
    explicit WavRenderOutput(int sampleRate = 44100, double startTime = 0.0);
    ~WavRenderOutput() override;
    WavRenderOutput(const WavRenderOutput&) = delete;
    WavRenderOutput& operator=(const WavRenderOutput&) = delete;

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

    // From here on the samples go to `path` as they are rendered (those
    // rendered so far first) instead of being kept, so memory stays the same
    // however long the render. The file is built beside `path` and takes its
    // place at finish(path); until then, and after any failure, `path` is
    // untouched. False, with one line naming the file, when it cannot be
    // created; finish then fails too, without a second line, and the samples
    // stay in memory.
    bool streamTo(const std::string& path);
    bool isStreaming() const { return streamFd_ >= 0; }

    static std::size_t frameForTime(double time, double startTime, int sampleRate);

    // Interleaved left/right samples rendered and kept in memory (none of
    // those that went to a stream).
    const std::vector<int16_t>& getSamples() const { return samples_; }
    // Every frame rendered, kept or streamed.
    std::size_t getFrameCount() const { return frames_; }

private:
    void renderFrames(std::size_t frames);
    void append(const int16_t* samples, std::size_t count);
    bool flushStream();
    bool finishStream(const std::string& path);
    void dropStream(int error);

    const int sampleRate_;
    const double startTime_;
    Mixer* mixer_ = nullptr;
    std::vector<int16_t> samples_;
    std::size_t frames_ = 0;

    // The stream: the file being built, its final name, the bytes not yet
    // written (the header first) and how many are in the file.
    int streamFd_ = -1;
    std::string streamPath_;
    std::vector<unsigned char> pending_;
    uint64_t fileBytes_ = 0;
    uint64_t allocatedBytes_ = 0;
    bool streamFailed_ = false;
};

}  // namespace engine

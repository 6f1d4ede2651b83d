#pragma once

#include "engine/audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Offline rendering on the frame loop's virtual time: a sound played at time
// t starts at frame round((t - startTime) * rate) of the result. Everything
// is mixed on the calling thread, so the same calls always give the same
// samples. The result is stereo 16-bit PCM, kept in memory until written,
// or, after streamTo, written to the file as it is rendered.
class SafeFileWriter;

// Files are written as SafeFileWriter writes them: "-" is standard output, a
// FIFO or character device is written directly (the samples then stay in
// memory until finish, as the header must come first), a link's target is
// replaced, a directory or other special file is refused.
class WavRenderOutput : public AudioOutput {
public:
    // The most sample bytes a WAV file can hold: its sizes are 32-bit.
    static constexpr uint64_t kMostDataBytes = 0xFFFFFFFFu - 36u;

    // A render whose samples would pass mostDataBytes stops there, and
    // writing it fails with a line that says so.
    explicit WavRenderOutput(int sampleRate = 44100, double startTime = 0.0,
                             uint64_t mostDataBytes = kMostDataBytes);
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
    // stay in memory. `waitingForReader` is called when `path` is a FIFO
    // no program reads yet, before waiting for one.
    bool streamTo(const std::string& path, std::function<void()> waitingForReader = nullptr);
    bool isStreaming() const;
    // True when the render passed the most a WAV file holds.
    bool isTooLong() const { return tooLong_; }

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
    void dropStream(const std::string& why);
    bool writeTo(SafeFileWriter& writer, const std::string& path) const;
    void reportTooLong(const std::string& path) const;

    const int sampleRate_;
    const double startTime_;
    const uint64_t mostDataBytes_;
    bool tooLong_ = false;
    Mixer* mixer_ = nullptr;
    std::vector<int16_t> samples_;
    std::size_t frames_ = 0;

    // The stream: the file being built, its final name, the bytes not yet
    // written (the header first) and how many are in the file. A target
    // written directly is held open in `stream_` but not streamed to.
    std::unique_ptr<SafeFileWriter> stream_;
    std::string streamPath_;
    std::vector<unsigned char> pending_;
    uint64_t fileBytes_ = 0;
    uint64_t allocatedBytes_ = 0;
    bool streamFailed_ = false;
};

}  // namespace engine

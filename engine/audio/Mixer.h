#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class SoundBuffer;

// Our software mixer: the sum of all voices with gain and pan, pitch (and
// any rate difference between a sound and the output) by linear resampling,
// clamped to 16 bits so loud sums saturate instead of wrapping. Produces
// interleaved stereo.
//
// Two sides: the UI thread queues commands (play, stop, ...), the thread that
// pulls sound (the device callback, or the UI thread itself when rendering
// offline) applies them at the start of its next mix. The queue is the only
// shared state, guarded by one mutex held just long enough to append or to
// swap, so the mixing thread never waits on anything slow.
class Mixer {
public:
    static constexpr int kChannels = 2;

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int getSampleRate() const { return sampleRate_; }

    // UI side. Pan runs from -1 (left only) to 1 (right only); 0 leaves
    // both channels at full gain, so a centred mono sound keeps its sample
    // values. Pitch above 0 scales the playback speed.
    void play(unsigned int id, std::shared_ptr<const SoundBuffer> buffer, bool loop, float pitch,
              float pan, float gain);
    void stop(unsigned int id);
    void stopAll();
    // Holds the voices playing now; voices started later play normally.
    void pauseAll();
    void resumeAll();
    // Master gain applied to every voice, 0 to 1.
    void setVolume(float volume);

    // Mixing side: writes frames * kChannels samples.
    void mix(int16_t* out, std::size_t frames);
    // Mixing side: frames until every playing, unpaused, non-looping voice
    // has ended (commands queued so far are applied first).
    std::size_t framesUntilOneShotsEnd();

    // Any thread: voices left after the last mix (paused ones included).
    std::size_t getVoiceCount() const { return voiceCount_.load(std::memory_order_acquire); }

private:
    struct Command {
        enum Type { Play, Stop, StopAll, PauseAll, ResumeAll, Volume };
        explicit Command(Type t) : type(t) {}
        Type type;
        unsigned int id = 0;
        std::shared_ptr<const SoundBuffer> buffer;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
    };
    struct Voice {
        unsigned int id;
        std::shared_ptr<const SoundBuffer> buffer;
        uint64_t position;  // 32.32 fixed point, in the buffer's frames
        uint64_t step;      // advance per output frame, same format
        uint64_t end;       // frame count << 32
        bool loop;
        bool paused;
        float gainLeft;
        float gainRight;
    };

    void push(Command command);
    void applyCommands();
    void startVoice(Command& command);
    void mixVoice(Voice& voice, float* acc, std::size_t frames, bool* finished);
    static bool isUnitStep(const Voice& voice);
    static void mixUnitVoice(Voice& voice, float* acc, std::size_t frames, bool* finished);
    void mixAlone(Voice& voice, int16_t* out, std::size_t frames, bool* finished) const;

    const int sampleRate_;

    std::mutex mutex_;
    std::vector<Command> pending_;  // guarded by mutex_

    // Owned by the mixing side.
    std::vector<Command> taken_;
    std::vector<Voice> voices_;
    std::vector<float> acc_;
    float volume_ = 1.0f;
    std::atomic<std::size_t> voiceCount_{0};
};

}  // namespace engine

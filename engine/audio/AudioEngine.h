#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioOutput;

// Sound effects for the app: preload, play (loop, pitch, pan, gain), stop,
// a master effects volume, and the background-music state the lifecycle asks
// about. Files are found through FileUtils' search paths. Calls come from
// the UI thread; what it plays goes to the chosen output (the audio device,
// an offline WAV renderer, or nothing).
class AudioEngine {
public:
    // The live engine context's.
    static AudioEngine& getInstance();
    // The engine context puts its own here (nullptr when it goes).
    static void setInstance(AudioEngine* instance);

    AudioEngine();
    // Takes the mixer back from the output before either goes, so a device
    // thread never pulls from a mixer that is gone.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Decodes and caches a file; false (with one warning naming it) when it
    // is missing or cannot be decoded.
    bool preloadEffect(const std::string& file);
    // Starts a voice; returns its id, 0 when it cannot play.
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    // 0.0 to 1.0, clamped.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    // The app plays no music; the state is kept for the lifecycle.
    bool isBackgroundMusicPlaying() const;
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    // The decoder the host chose for sound files. With
    // none, every load fails with "no decoder".
    void setDecoder(std::unique_ptr<class SoundDecoder> decoder);
    bool hasDecoder() const;

    // Off by default: files are read into memory. On, they are mapped, so a
    // clip that plays as it lies is never copied; for a short run only, as a
    // file truncated or rewritten in place while mapped would end the
    // program with SIGBUS when it plays. Applies to files loaded after.
    void setMappedFiles(bool on);
    bool isMappedFiles() const;

    // Chooses where sound goes; the engine owns it. nullptr = silence.
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* getOutput() const;

    // Every call, as tests and the command line see them.
    struct Call {
        enum Kind { Preload, Play, Stop } kind;
        std::string file;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        unsigned int soundId = 0;  // the id play returned
        double time = 0.0;         // the frame loop's time of the call
    };
    using CallObserver = std::function<void(const Call& call)>;
    // Installs an observer of every preload, play and stop call; returns the
    // previous one.
    CallObserver setCallObserver(CallObserver observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

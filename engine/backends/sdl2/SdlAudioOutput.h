#pragma once

#include "engine/audio/AudioOutput.h"

#include <SDL.h>

namespace engine {

class SdlAudioLibrary;

// The SDL2 audio device. Opens on first use (the first command the engine
// sends), asking for stereo 16-bit frames at our rate in small buffers so a
// key's clip starts within one buffer. SDL itself is loaded then, not
// before. Without a usable device (or without SDL) it logs one warning and
// stays silent; nothing else changes.
class SdlAudioOutput : public AudioOutput {
public:
    static constexpr int kBufferFrames = 512;

    // Uses SdlAudioLibrary::shared().
    explicit SdlAudioOutput(int sampleRate = 44100);
    // Uses the given library, which must outlive the output.
    SdlAudioOutput(int sampleRate, const SdlAudioLibrary& library);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int getSampleRate() const override { return sampleRate_; }
    void attach(Mixer* mixer) override;
    void sync(double time) override;

    bool isOpen() const { return device_ != 0; }
    // Frames per device buffer once open; 0 before.
    int getBufferFrames() const { return bufferFrames_; }

private:
    static void SDLCALL fill(void* userdata, Uint8* stream, int length);
    void open();

    const int sampleRate_;
    const SdlAudioLibrary* library_ = nullptr;  // set when first needed
    SDL_AudioDeviceID device_ = 0;
    bool triedOpen_ = false;
    int bufferFrames_ = 0;
    Mixer* mixer_ = nullptr;  // read by the callback under the device lock
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

// Web Audio: a script node of the page's audio context pulls stereo 16-bit
// frames from our mixer on the page's thread, so the page hears what the
// window and the tests hear. Browsers start an audio context only after a
// user gesture; the page unlocks it on the first touch or key, before that
// touch or key reaches the app, so the first key's clip is heard. The
// context sleeps while nothing sounds (no work between key presses) and
// wakes on the next command.
class WebAudioOutput : public AudioOutput {
public:
    // 512 frames (11.6 ms): a key's clip starts within one buffer, as on the desktop.
    static constexpr int kBufferFrames = 512;

    explicit WebAudioOutput(int sampleRate = 44100);
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    int getSampleRate() const override { return sampleRate_; }
    void attach(Mixer* mixer) override;
    void sync(double time) override;

    // The page's pull: frames of stereo samples, mixed now; null when there
    // is no mixer. The samples stay valid until the next pull. Also tells
    // whether anything still sounds.
    const int16_t* pull(int frames, bool* sounding);

    // The output the page pulls from (one per page).
    static WebAudioOutput* current();

private:
    const int sampleRate_;
    Mixer* mixer_ = nullptr;
    bool opened_ = false;
    std::vector<int16_t> samples_;
};

}  // namespace engine

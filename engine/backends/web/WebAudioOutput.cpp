#include "engine/backends/web/WebAudioOutput.h"

#include "engine/audio/Mixer.h"

extern "C" {
// web_backends.js
int vocalino_audio_open(int sampleRate, int bufferFrames);
void vocalino_audio_wake();
void vocalino_audio_close();
}

namespace engine {
namespace {
WebAudioOutput* g_current = nullptr;
}

WebAudioOutput::WebAudioOutput(int sampleRate) : sampleRate_(sampleRate) { g_current = this; }

WebAudioOutput::~WebAudioOutput() {
    if (opened_) vocalino_audio_close();
    if (g_current == this) g_current = nullptr;
}

WebAudioOutput* WebAudioOutput::current() { return g_current; }

void WebAudioOutput::attach(Mixer* mixer) { mixer_ = mixer; }

void WebAudioOutput::sync(double /*time*/) {
    // Everything runs on the page's one thread: the command reaches the
    // mixer before the next pull, so all a command needs is a running context.
    if (!opened_) opened_ = vocalino_audio_open(sampleRate_, kBufferFrames) != 0;
    if (opened_) vocalino_audio_wake();
}

const int16_t* WebAudioOutput::pull(int frames, bool* sounding) {
    if (!mixer_ || frames <= 0) {
        if (sounding) *sounding = false;
        return nullptr;
    }
    samples_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_->mix(samples_.data(), static_cast<std::size_t>(frames));
    if (sounding) *sounding = mixer_->getVoiceCount() > 0;
    return samples_.data();
}

}  // namespace engine

// The page's script node calls this for every buffer.
extern "C" __attribute__((used, visibility("default"))) const int16_t* vocalino_audio_pull(
    int frames, int* sounding) {
    engine::WebAudioOutput* output = engine::WebAudioOutput::current();
    bool any = false;
    const int16_t* samples = output ? output->pull(frames, &any) : nullptr;
    if (sounding) *sounding = any ? 1 : 0;
    return samples;
}

/*
 * Plays the mixer's output through an SDL audio device that is opened on the first sync, not at
 * construction. From then on SDL calls back for each buffer, and the callback pulls frames from
 * the attached mixer or writes silence when there is none. The mixer pointer is shared with that
 * callback, so it is swapped under the device lock.
 */
#include "engine/backends/SdlAudioOutput.h"

#include "engine/Log.h"
#include "engine/Mixer.h"

#include <cstdint>
#include <cstring>

namespace engine {

SdlAudioOutput::SdlAudioOutput(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

// device_ is non-zero only when both the subsystem and the device opened, so a failed open leaves
// nothing to release here. Closing the device first ends the callbacks that use this object.
SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::attach(Mixer* mixer) {
    // The lock keeps the callback from mixing a mixer being taken away.
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
    }
    mixer_ = mixer;
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    }
}

void SdlAudioOutput::sync(double /*time*/) {
    if (!triedOpen_) {
        open();
    }
}

void SdlAudioOutput::open() {
    // Set before anything can fail, so a failed open is not repeated, with its warning, on every
    // sync.
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::print("Warning: no audio device (%s); sound is off", SDL_GetError());
        return;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = sampleRate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have;
    // No allowed changes: SDL converts to the device's format for us, and
    // our callback always sees the format asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::print("Warning: no audio device (%s); sound is off", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    bufferFrames_ = have.samples;
    // SDL opens a device paused; callbacks begin only with this call.
    SDL_PauseAudioDevice(device_, 0);
}

void SDLCALL SdlAudioOutput::fill(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    if (!self->mixer_) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // length is in bytes: 4096 bytes make 1024 frames of two 16-bit samples.
    std::size_t frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * Mixer::kChannels);
    self->mixer_->mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace engine

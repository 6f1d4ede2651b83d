#include "engine/backends/sdl2/SdlAudioOutput.h"

#include "engine/audio/Mixer.h"
#include "engine/backends/sdl2/SdlAudioLibrary.h"
#include "engine/base/Log.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a screenful of its own lines on stderr when there is no sound
// card; our one line says the same. The library SDL will load is the one
// loaded here, so its handler is set before SDL first asks it anything.
// Without ALSA installed there is nothing to silence.
void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&ignoreAlsaMessage);
    }
    // Kept loaded: the handler must stay set while SDL uses the library.
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

SdlAudioOutput::SdlAudioOutput(int sampleRate, const SdlAudioLibrary& library)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), library_(&library) {}

// A device only opens through a loaded library, so library_ is usable
// wherever device_ is set.
SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        library_->CloseAudioDevice(device_);
        library_->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::attach(Mixer* mixer) {
    // The lock keeps the callback from mixing a mixer being taken away.
    if (device_ != 0) {
        library_->LockAudioDevice(device_);
    }
    mixer_ = mixer;
    if (device_ != 0) {
        library_->UnlockAudioDevice(device_);
    }
}

void SdlAudioOutput::sync(double /*time*/) {
    if (!triedOpen_) {
        open();
    }
}

void SdlAudioOutput::open() {
    triedOpen_ = true;
    if (!library_) {
        library_ = &SdlAudioLibrary::shared();
    }
    const SdlAudioLibrary& sdl = *library_;
    silenceAlsa();
    if (!sdl.isLoaded()) {
        Log::print("Warning: no audio device (%s); sound is off", sdl.getError().c_str());
        return;
    }
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::print("Warning: no audio device (%s); sound is off", sdl.GetError());
        return;
    }
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = sampleRate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have;
    // No allowed changes: SDL converts to the device's format for us, and
    // our callback always sees the format asked for.
    device_ = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::print("Warning: no audio device (%s); sound is off", sdl.GetError());
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    bufferFrames_ = have.samples;
    sdl.PauseAudioDevice(device_, 0);
}

void SDLCALL SdlAudioOutput::fill(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    if (!self->mixer_) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    std::size_t frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * Mixer::kChannels);
    self->mixer_->mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace engine

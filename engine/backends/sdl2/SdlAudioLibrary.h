#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// The SDL2 functions the audio backends use, found with dlopen and dlsym on
// first use instead of being linked: a program that only renders canonical
// clips to a WAV file then never loads SDL and the dozens of libraries it
// stands on. The pointers carry SDL's own names and signatures. Without the
// library, or with one that lacks a function, they are all null and
// getError() says why, naming the file.
class SdlAudioLibrary {
public:
    static constexpr const char* kFileName = "libSDL2-2.0.so.0";

    // The process's one, opened on the first call. Never closed: the device
    // thread and SDL's exit handlers may run while statics are torn down.
    static const SdlAudioLibrary& shared();

    // Opens `fileName` now. Nothing is closed on destruction either, since
    // a device opened through it may still be running.
    explicit SdlAudioLibrary(const std::string& fileName);
    SdlAudioLibrary(const SdlAudioLibrary&) = delete;
    SdlAudioLibrary& operator=(const SdlAudioLibrary&) = delete;

    bool isLoaded() const { return loaded_; }
    const std::string& getFileName() const { return fileName_; }
    // Empty once loaded.
    const std::string& getError() const { return error_; }

    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::SDL_FreeWAV) FreeWAV = nullptr;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT = nullptr;
    decltype(&::SDL_ConvertAudio) ConvertAudio = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;

private:
    void clearFunctions();

    std::string fileName_;
    std::string error_;
    bool loaded_ = false;
};

}  // namespace engine

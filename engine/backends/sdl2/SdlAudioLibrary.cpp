#include "engine/backends/sdl2/SdlAudioLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {

// Fills `slot` from the library; false when it lacks the symbol.
template <typename Function>
bool find(void* handle, const char* name, Function* slot) {
    void* symbol = ::dlsym(handle, name);
    *slot = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

}  // namespace

const SdlAudioLibrary& SdlAudioLibrary::shared() {
    static const SdlAudioLibrary* library = new SdlAudioLibrary(kFileName);
    return *library;
}

SdlAudioLibrary::SdlAudioLibrary(const std::string& fileName) : fileName_(fileName) {
    void* handle = ::dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error_ = "cannot load " + fileName_ + " (" + (why ? why : "unknown reason") + ")";
        return;
    }
    const char* missing = nullptr;
    auto need = [&](const char* name, auto* slot) {
        if (!missing && !find(handle, name, slot)) {
            missing = name;
        }
    };
    need("SDL_GetError", &GetError);
    need("SDL_RWFromConstMem", &RWFromConstMem);
    need("SDL_LoadWAV_RW", &LoadWAV_RW);
    need("SDL_FreeWAV", &FreeWAV);
    need("SDL_BuildAudioCVT", &BuildAudioCVT);
    need("SDL_ConvertAudio", &ConvertAudio);
    need("SDL_InitSubSystem", &InitSubSystem);
    need("SDL_QuitSubSystem", &QuitSubSystem);
    need("SDL_OpenAudioDevice", &OpenAudioDevice);
    need("SDL_CloseAudioDevice", &CloseAudioDevice);
    need("SDL_PauseAudioDevice", &PauseAudioDevice);
    need("SDL_LockAudioDevice", &LockAudioDevice);
    need("SDL_UnlockAudioDevice", &UnlockAudioDevice);
    if (missing) {
        clearFunctions();
        ::dlclose(handle);
        error_ = fileName_ + " has no " + missing;
        return;
    }
    loaded_ = true;
}

void SdlAudioLibrary::clearFunctions() {
    GetError = nullptr;
    RWFromConstMem = nullptr;
    LoadWAV_RW = nullptr;
    FreeWAV = nullptr;
    BuildAudioCVT = nullptr;
    ConvertAudio = nullptr;
    InitSubSystem = nullptr;
    QuitSubSystem = nullptr;
    OpenAudioDevice = nullptr;
    CloseAudioDevice = nullptr;
    PauseAudioDevice = nullptr;
    LockAudioDevice = nullptr;
    UnlockAudioDevice = nullptr;
}

}  // namespace engine

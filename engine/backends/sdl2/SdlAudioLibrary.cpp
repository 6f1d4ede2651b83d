/*
 * Opens the SDL2 shared library and fills a table of function pointers, all or nothing: one
 * missing symbol clears the table and closes the library again. One list of names and slots drives
 * both the lookup and the clearing, so a function added to the class must be added there too.
 */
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

// Each function once, as visit(SDL's name, the pointer it goes in): what is
// looked up is what is cleared again.
template <typename Visit>
void forEachFunction(SdlAudioLibrary& library, const Visit& visit) {
    visit("SDL_GetError", library.GetError);
    visit("SDL_RWFromConstMem", library.RWFromConstMem);
    visit("SDL_LoadWAV_RW", library.LoadWAV_RW);
    visit("SDL_FreeWAV", library.FreeWAV);
    visit("SDL_BuildAudioCVT", library.BuildAudioCVT);
    visit("SDL_ConvertAudio", library.ConvertAudio);
    visit("SDL_InitSubSystem", library.InitSubSystem);
    visit("SDL_QuitSubSystem", library.QuitSubSystem);
    visit("SDL_OpenAudioDevice", library.OpenAudioDevice);
    visit("SDL_CloseAudioDevice", library.CloseAudioDevice);
    visit("SDL_PauseAudioDevice", library.PauseAudioDevice);
    visit("SDL_LockAudioDevice", library.LockAudioDevice);
    visit("SDL_UnlockAudioDevice", library.UnlockAudioDevice);
}

}  // namespace

const SdlAudioLibrary& SdlAudioLibrary::shared() {
    // Allocated and never deleted, so no destructor runs at exit; the language makes this first
    // initialisation happen once even with several threads calling.
    static const SdlAudioLibrary* library = new SdlAudioLibrary(kFileName);
    return *library;
}

SdlAudioLibrary::SdlAudioLibrary(const std::string& fileName) : fileName_(fileName) {
    void* handle = ::dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read at once, since a later dl call may replace the message; dlerror can also return
        // null, which must not reach the string.
        const char* why = ::dlerror();
        error_ = "cannot load " + fileName_ + " (" + (why ? why : "unknown reason") + ")";
        return;
    }
    const char* missing = nullptr;
    // The slots have different pointer types, hence the generic lambda. The first missing name
    // stops further lookups and is the one reported.
    forEachFunction(*this, [&](const char* name, auto& slot) {
        if (!missing && !find(handle, name, &slot)) missing = name;
    });
    if (missing) {
        // Cleared before the library closes, as the pointers found so far would otherwise point
        // into unloaded code.
        clearFunctions();
        ::dlclose(handle);
        error_ = fileName_ + " has no " + missing;
        return;
    }
    loaded_ = true;
}

void SdlAudioLibrary::clearFunctions() {
    forEachFunction(*this, [](const char*, auto& slot) { slot = nullptr; });
}

}  // namespace engine

/*
 * Checks that the audio functions of SDL, looked up in a shared library at run time, are either
 * all there or all null. One test takes the shared instance, the other builds instances on files
 * that cannot serve, and both go through the same list of function pointers.
 */
#include "engine/backends/sdl2/SdlAudioLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SdlAudioLibrary;

// Turns the pointers into plain addresses so that both tests can loop over them. The list is kept
// by hand: a function added to the library class goes unchecked until it is added here.
std::vector<const void*> functionsOf(const SdlAudioLibrary& sdl) {
    return {reinterpret_cast<const void*>(sdl.GetError),
            reinterpret_cast<const void*>(sdl.RWFromConstMem),
            reinterpret_cast<const void*>(sdl.LoadWAV_RW),
            reinterpret_cast<const void*>(sdl.FreeWAV),
            reinterpret_cast<const void*>(sdl.BuildAudioCVT),
            reinterpret_cast<const void*>(sdl.ConvertAudio),
            reinterpret_cast<const void*>(sdl.InitSubSystem),
            reinterpret_cast<const void*>(sdl.QuitSubSystem),
            reinterpret_cast<const void*>(sdl.OpenAudioDevice),
            reinterpret_cast<const void*>(sdl.CloseAudioDevice),
            reinterpret_cast<const void*>(sdl.PauseAudioDevice),
            reinterpret_cast<const void*>(sdl.LockAudioDevice),
            reinterpret_cast<const void*>(sdl.UnlockAudioDevice)};
}

TEST(SdlAudioLibrary, TheSharedOneHasEveryFunction) {
    const SdlAudioLibrary& sdl = SdlAudioLibrary::shared();
    ASSERT_TRUE(sdl.isLoaded()) << sdl.getError();
    EXPECT_EQ(sdl.getFileName(), SdlAudioLibrary::kFileName);
    EXPECT_TRUE(sdl.getError().empty());
    for (const void* f : functionsOf(sdl)) EXPECT_NE(f, nullptr);
    EXPECT_EQ(&SdlAudioLibrary::shared(), &sdl);  // opened once
    EXPECT_NE(sdl.GetError(), nullptr);           // and callable
}

struct MissingCase {
    const char* file;
    const char* reason;  // a part of the error, besides the file name
};

// Without the library, or with one that is not SDL, nothing is half-filled:
// every function is null and the error names the file.
TEST(SdlAudioLibrary, WithoutTheLibraryEveryFunctionIsNullAndTheErrorSaysWhy) {
    // The two files fail at different stages: the first cannot be opened at all, while the C maths
    // library opens but lacks the SDL functions. The second case therefore covers what happens
    // after a successful load.
    const MissingCase cases[] = {
        {"libvocalino-no-such-library.so.0", "cannot load"},
        {"libm.so.6", "has no SDL_GetError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SdlAudioLibrary sdl(c.file);
        EXPECT_FALSE(sdl.isLoaded());
        EXPECT_NE(sdl.getError().find(c.file), std::string::npos) << sdl.getError();
        EXPECT_NE(sdl.getError().find(c.reason), std::string::npos) << sdl.getError();
        for (const void* f : functionsOf(sdl)) EXPECT_EQ(f, nullptr);
    }
}

}  // namespace

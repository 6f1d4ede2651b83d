#include "desktop/DisplayLoss.h"

#include "engine/platform/SettingsStore.h"

#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace vocalino {
namespace {

// Xlib's handler type, with the display left opaque: no X header needed.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

[[noreturn]] int onDisplayLost(void* /*display*/) {
    // Nothing else of the program is in the settings store while Xlib runs,
    // so it can be written; the rest is left as it stands.
    engine::SettingsStore::getInstance().flush();
    static const char kLine[] = "vocalino: the connection to the display was lost\n";
    const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    ::_exit(1);
}

}  // namespace

void DisplayLoss::install() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // The libX11 that SDL loaded, whichever way it was loaded.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(x11, "XSetIOErrorHandler"))) {
        set(&onDisplayLost);
    }
    // Only our reference goes; SDL's keeps the library loaded.
    ::dlclose(x11);
}

}  // namespace vocalino

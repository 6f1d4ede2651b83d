#include "desktop/DisplayLoss.h"

#include "engine/platform/SettingsStore.h"

#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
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

// Xlib's XErrorEvent, its leading fields as Xlib lays them out.
struct ErrorEvent {
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using ErrorHandler = int (*)(void* display, ErrorEvent* event);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);

int onFailedRequest(void* /*display*/, ErrorEvent* event) {
    std::fprintf(stderr, "vocalino: the X server refused a request (error %d, request %d)\n",
                 event->error_code, event->request_code);
    return 0;
}

}  // namespace

void DisplayLoss::keepRunningOnFailedRequests() {
    // The library SDL will use: the same one, loaded once, kept loaded.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"))) {
        set(&onFailedRequest);
    }
}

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

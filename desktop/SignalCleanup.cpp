#include "desktop/SignalCleanup.h"

#include "engine/platform/SafeFileWriter.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace vocalino {
namespace {

// Read by the handler, so plain data written before the handler may run.
volatile sig_atomic_t g_terminalFd = -1;
struct termios g_terminalSettings;

void onSignal(int sig) {
    // Only async-signal-safe calls from here on.
    engine::SafeFileWriter::removeOpenTemporaries();
    if (g_terminalFd >= 0) {
        ::tcsetattr(g_terminalFd, TCSANOW, &g_terminalSettings);
        static const char kNewLine[] = "\r\n";
        ssize_t ignored = ::write(g_terminalFd, kNewLine, sizeof kNewLine - 1);
        (void)ignored;
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void SignalCleanup::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time, however many signals arrive.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the parent chose to ignore stays ignored, as a shell's
        // background job expects.
        struct sigaction old;
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

void SignalCleanup::restoreTerminalOnSignal(int fd, const struct termios* settings) {
    g_terminalFd = -1;
    if (fd < 0 || !settings) return;
    g_terminalSettings = *settings;
    g_terminalFd = fd;
}

}  // namespace vocalino

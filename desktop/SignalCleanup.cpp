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

volatile sig_atomic_t g_notedSignal = 0;
struct sigaction g_before[NSIG];

void onQuitSignal(int sig) {
    g_notedSignal = sig;
    const struct sigaction& before = g_before[sig];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(sig, nullptr, nullptr);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
        before.sa_handler(sig);
    }
}

}  // namespace

void SignalCleanup::noteQuitSignals() {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction before;
        if (::sigaction(sig, nullptr, &before) != 0) continue;
        // Only where a handler quits cleanly: the default would end the
        // program at once, and an ignored signal stays ignored.
        if (!(before.sa_flags & SA_SIGINFO) &&
            (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN)) {
            continue;
        }
        g_before[sig] = before;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &onQuitSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

void SignalCleanup::endByNotedSignal() {
    const int sig = g_notedSignal;
    if (sig == 0) return;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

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

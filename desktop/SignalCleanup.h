#pragma once

#include <termios.h>

namespace vocalino {

// What a run must undo when Ctrl-C, SIGTERM or SIGHUP ends it: temporary
// files of writes not finished are removed and a terminal in raw mode gets
// its settings back. Then the signal ends the program as it would have, so
// the shell sees the usual status.
class SignalCleanup {
public:
    // Installs the handlers (once; later calls do nothing).
    static void install();
    // The terminal settings to put back, or none (fd < 0).
    static void restoreTerminalOnSignal(int fd, const struct termios* settings);

    // For a program that quits cleanly on Ctrl-C or SIGTERM (the window:
    // SDL turns them into a quit request): notes which one came, then hands
    // it on to the handler installed before. Call after that handler is in.
    static void noteQuitSignals();
    // After the clean shut-down: ends the program by the noted signal, so
    // the shell sees "killed by SIGTERM" rather than success. Returns when
    // none came.
    static void endByNotedSignal();
};

}  // namespace vocalino

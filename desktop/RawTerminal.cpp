/*
 * Switches a terminal to unbuffered, silent input for the object's lifetime and turns the bytes it
 * sends into keys. The constructor saves the old settings and the destructor puts them back, with
 * a signal handler covering the time between. readKey builds on readByte, using short waits to
 * tell a lone Esc from a key sequence and to gather UTF-8 characters.
 */
#include "desktop/RawTerminal.h"

#include "desktop/SignalCleanup.h"

#include <poll.h>
#include <unistd.h>

namespace vocalino {

RawTerminal::RawTerminal(int fd) : fd_(fd) {
    if (!::isatty(fd_) || ::tcgetattr(fd_, &saved_) != 0) return;
    struct termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // Without IXON, Ctrl-S and Ctrl-Q arrive as bytes; without ICRNL, Enter arrives as '\r', which
    // readKey expects.
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Registered first: a signal between the two calls still restores.
    SignalCleanup::restoreTerminalOnSignal(fd_, &saved_);
    SignalCleanup::install();
    active_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
    if (!active_) SignalCleanup::restoreTerminalOnSignal(-1, nullptr);
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    // Dropped only after the settings are back, and before saved_, which it points to, goes away.
    SignalCleanup::restoreTerminalOnSignal(-1, nullptr);
}

int RawTerminal::readByte(int timeoutMs) {
    struct pollfd p {};
    p.fd = fd_;
    p.events = POLLIN;
    int r = ::poll(&p, 1, timeoutMs);
    // A poll interrupted by a signal also counts as None, so the caller gets control back.
    if (r <= 0) return None;
    unsigned char c = 0;
    ssize_t n = ::read(fd_, &c, 1);
    if (n <= 0) return EndOfInput;
    return c;
}

int RawTerminal::readKey(int timeoutMs) {
    int c = readByte(timeoutMs);
    if (c == None || c == EndOfInput) return c;
    if (c == '\r') return Enter;
    if (c == 8) return Backspace;   // Ctrl-H terminals
    if (c == 4) return EndOfInput;  // Ctrl-D
    if (c == Escape) {
        // An arrow or function key sends Esc '[' ... quickly; a lone Esc does not.
        int next = readByte(30);
        if (next == None || next == EndOfInput) return Escape;
        if (next == '[' || next == 'O') {
            int last;
            // Reads up to the final byte, or the rest would show up as typed keys: in Esc [ 3 ~
            // the 3 is below '@' and the '~' ends it.
            do {
                last = readByte(30);
            } while (last != None && last != EndOfInput && !(last >= '@' && last <= '~'));
            return Other;
        }
        return Other;
    }
    if (c >= 0xC0 && c < 0xF8) {
        // The rest of a UTF-8 character comes with its first byte.
        const int length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        text_.assign(1, static_cast<char>(c));
        for (int i = 1; i < length; ++i) {
            const int next = readByte(30);
            if (next < 0x80 || next >= 0xC0) return Other;
            text_ += static_cast<char>(next);
        }
        return Text;
    }
    return c;
}

}  // namespace vocalino

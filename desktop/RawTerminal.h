#pragma once

#include <termios.h>

#include <string>

namespace vocalino {

// Puts a terminal into character-at-a-time mode for its lifetime and reads
// key presses, telling a lone Esc from the start of an arrow-key sequence.
class RawTerminal {
public:
    explicit RawTerminal(int fd);
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool isActive() const { return active_; }

    enum Key {
        None = -1,
        Escape = 27,
        Enter = '\n',
        Backspace = 127,
        EndOfInput = -2,
        Other = -3,
        Text = -4,  // a character beyond ASCII ("×"): see text()
    };
    // Waits up to timeoutMs for a key; None on timeout. Printable ASCII comes
    // back as itself.
    int readKey(int timeoutMs);
    // The UTF-8 character of the last Text key.
    const std::string& text() const { return text_; }

private:
    int readByte(int timeoutMs);

    int fd_;
    bool active_ = false;
    struct termios saved_ {};
    std::string text_;
};

}  // namespace vocalino

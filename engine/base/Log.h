#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's diagnostic log. Lines go to stderr unless a capture sink is
// installed (tests read log lines through it).
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Android-style priorities, same numbering as the platform log.
    enum Priority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void printWithPriority(int priority, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void write(const std::string& line);

    // Reports a failed assertion and returns: the program goes on.
    static void assertFailed(const char* file, const char* function, int line,
                             const std::string& message);

    // Replaces the sink; returns the previous one. An empty sink restores
    // stderr. The sink is called for one line at a time, from whichever
    // thread logs, never from two at once; once setSink returns the
    // previous sink is not running and is not called again.
    static Sink setSink(Sink sink);

    // Asked with each line's format before the line is formatted: a line
    // whose format it refuses is neither formatted nor written. A host that
    // drops diagnostics says so here, because a diagnostic can quote a
    // text as long as the input (an expression of every key pressed), and
    // formatting it per key would make the keys cost more the more there
    // are. Empty: every line.
    using Filter = std::function<bool(const char* format)>;
    static void setFilter(Filter filter);
};

}  // namespace engine

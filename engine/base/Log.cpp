#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

// Held while a line is written, so a sink is never called by two threads at
// once (any sink may keep state of its own without a lock) and a replaced
// sink is not running any more once setSink returns. Recursive, so a sink
// that logs, or replaces the sink, from inside a write does not deadlock.
std::recursive_mutex& writeMutex() {
    static std::recursive_mutex m;
    return m;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

Log::Filter& currentFilter() {
    static Log::Filter filter;
    return filter;
}

bool wanted(const char* format) {
    Log::Filter filter;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        filter = currentFilter();
    }
    return !filter || filter(format);
}

std::string formatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

const char* priorityLetter(int priority) {
    switch (priority) {
        case Log::Verbose:
            return "V";
        case Log::Debug:
            return "D";
        case Log::Info:
            return "I";
        case Log::Warn:
            return "W";
        case Log::Error:
            return "E";
        case Log::Fatal:
            return "F";
        default:
            return "?";
    }
}

}  // namespace

void Log::write(const std::string& line) {
    std::lock_guard<std::recursive_mutex> writing(writeMutex());
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void Log::print(const char* format, ...) {
    if (!wanted(format)) return;
    va_list args;
    va_start(args, format);
    std::string line = formatV(format, args);
    va_end(args);
    write(line);
}

void Log::printWithPriority(int priority, const char* tag, const char* format, ...) {
    if (!wanted(format)) return;
    va_list args;
    va_start(args, format);
    std::string body = formatV(format, args);
    va_end(args);
    write(std::string(priorityLetter(priority)) + "/" + (tag ? tag : "") + ": " + body);
}

void Log::assertFailed(const char* file, const char* function, int line,
                       const std::string& message) {
    print("Assert failed: %s, %s, line %d: %s", file, function, line, message.c_str());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> writing(writeMutex());
    std::lock_guard<std::mutex> lock(sinkMutex());
    Sink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void Log::setFilter(Filter filter) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentFilter() = std::move(filter);
}

}  // namespace engine

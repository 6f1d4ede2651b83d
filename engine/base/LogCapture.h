#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

// Collects log lines while it lives (restoring the previous sink after), so a
// test can check exactly what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    // How many lines contain the fragment.
    int count(const std::string& fragment) const;
    void clear();

private:
    // Shared with the sink, so a line written by another thread while the
    // capture goes away lands in live memory.
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Lines> lines_;
    Log::Sink previous_;
};

}  // namespace engine

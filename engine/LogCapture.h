#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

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
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace engine

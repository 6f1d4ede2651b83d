/*
 * Swaps a collecting sink into the log on construction and puts the previous one back on
 * destruction, so nested captures must end in the reverse order of making.
 */
#include "engine/base/LogCapture.h"

namespace engine {

LogCapture::LogCapture() : lines_(std::make_shared<Lines>()) {
    std::shared_ptr<Lines> shared = lines_;
    previous_ = Log::setSink([shared](const std::string& line) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(lines_->mutex);
    // A copy made under the lock, so the caller can walk it while other threads go on logging.
    return lines_->lines;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(lines_->mutex);
    int n = 0;
    for (const auto& l : lines_->lines) {
        // A line counts once however often it holds the fragment; an empty fragment matches every
        // line.
        if (l.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(lines_->mutex);
    lines_->lines.clear();
}

}  // namespace engine

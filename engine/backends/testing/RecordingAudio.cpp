/*
 * Logs the calls AudioEngine reports through an observer lambda, and answers queries by filtering
 * that log by kind.
 */
#include "engine/backends/testing/RecordingAudio.h"

#include <utility>

namespace engine {

RecordingAudio::RecordingAudio() {
    // The lambda holds this, so the object must stay at its address; the deleted copy operations
    // ensure that.
    previous_ = AudioEngine::getInstance().setCallObserver([this](const AudioEngine::Call& call) {
        calls_.push_back(call);
        // Chain to an outer double so nesting records in both.
        if (previous_) {
            previous_(call);
        }
    });
}

RecordingAudio::~RecordingAudio() {
    // If an outer recorder ended first, this would reinstall its lambda, which points to a
    // destroyed object.
    AudioEngine::getInstance().setCallObserver(std::move(previous_));
}

const std::vector<AudioEngine::Call>& RecordingAudio::calls() const { return calls_; }

std::vector<std::string> RecordingAudio::playedFiles() const {
    std::vector<std::string> files;
    for (const AudioEngine::Call& call : calls_) {
        // A file played twice is listed twice.
        if (call.kind == AudioEngine::Call::Play) {
            files.push_back(call.file);
        }
    }
    return files;
}

std::vector<std::string> RecordingAudio::preloadedFiles() const {
    std::vector<std::string> files;
    for (const AudioEngine::Call& call : calls_) {
        if (call.kind == AudioEngine::Call::Preload) {
            files.push_back(call.file);
        }
    }
    return files;
}

// The observer stays installed, so later calls are still recorded.
void RecordingAudio::clear() { calls_.clear(); }

}  // namespace engine

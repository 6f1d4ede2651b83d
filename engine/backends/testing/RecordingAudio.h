#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace engine {

// Test double: records every preload, play and stop call the AudioEngine
// sees while it lives. Installs itself as the engine's call observer on
// construction and puts the previous observer back on destruction; calls
// are passed on to that previous observer too, so doubles nest (scopes end
// them in reverse order, as they must). Sound still goes wherever the
// engine's output sends it.
class RecordingAudio {
public:
    RecordingAudio();
    ~RecordingAudio();
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    const std::vector<AudioEngine::Call>& calls() const;
    // File names as passed to playEffect, in call order.
    std::vector<std::string> playedFiles() const;
    // File names as passed to preloadEffect, in call order.
    std::vector<std::string> preloadedFiles() const;
    void clear();

private:
    std::vector<AudioEngine::Call> calls_;
    AudioEngine::CallObserver previous_;
};

}  // namespace engine

#include "engine/SoundBuffer.h"

#include <utility>

namespace engine {

bool SoundBuffer::loadFromSamples(std::vector<int16_t> samples, int channelCount, int sampleRate) {
    if ((channelCount != 1 && channelCount != 2) || sampleRate <= 0 ||
        samples.size() % static_cast<std::size_t>(channelCount) != 0) {
        // A rejected load also drops the earlier sound but keeps the old channel count and rate,
        // which stay valid divisors.
        samples_.clear();
        return false;
    }
    samples_ = std::move(samples);
    channels_ = channelCount;
    sampleRate_ = sampleRate;
    return true;
}

std::size_t SoundBuffer::getFrameCount() const {
    // A frame is one sample per channel: 88200 stereo samples are 44100 frames, one second at
    // 44100 Hz.
    return samples_.size() / static_cast<std::size_t>(channels_);
}

double SoundBuffer::getDuration() const {
    return static_cast<double>(getFrameCount()) / sampleRate_;
}

}  // namespace engine

/*
 * Keeps 16-bit samples behind one pointer and count, backed either by a vector it owns or by a
 * file mapping it holds open. Both loaders drop the old contents, check the format, then take over
 * the backing store and point into it, so a refused load leaves the buffer empty.
 */
#include "engine/audio/SoundBuffer.h"

#include <utility>

namespace engine {

SoundBuffer::SoundBuffer(SoundBuffer&& other) noexcept { *this = std::move(other); }

SoundBuffer& SoundBuffer::operator=(SoundBuffer&& other) noexcept {
    if (this != &other) {
        // A vector's storage and a mapping both stay put when moved.
        owned_ = std::move(other.owned_);
        mapping_ = std::move(other.mapping_);
        data_ = other.data_;
        count_ = other.count_;
        channels_ = other.channels_;
        sampleRate_ = other.sampleRate_;
        other.clear();
    }
    return *this;
}

// The channel count is tested first, so the remainder never divides by zero. Zero samples pass; 5
// samples in stereo do not.
bool SoundBuffer::isValidFormat(std::size_t sampleCount, int channelCount, int sampleRate) {
    return (channelCount == 1 || channelCount == 2) && sampleRate > 0 &&
           sampleCount % static_cast<std::size_t>(channelCount) == 0;
}

// Channel count and rate keep their last values, which are never zero, so an empty buffer still
// yields 0 frames and a duration of 0.
void SoundBuffer::clear() {
    owned_.clear();
    mapping_.close();
    data_ = nullptr;
    count_ = 0;
}

bool SoundBuffer::loadFromSamples(std::vector<int16_t> samples, int channelCount, int sampleRate) {
    clear();
    if (!isValidFormat(samples.size(), channelCount, sampleRate)) {
        return false;
    }
    owned_ = std::move(samples);
    data_ = owned_.data();
    count_ = owned_.size();
    channels_ = channelCount;
    sampleRate_ = sampleRate;
    return true;
}

bool SoundBuffer::viewMapped(MappedFile file, std::size_t offset, std::size_t sampleCount,
                             int channelCount, int sampleRate) {
    clear();
    const std::size_t size = file.getSize();
    // The offset is compared with the size before the subtraction, which could otherwise wrap.
    // Dividing the bytes left avoids an overflowing product: 100 bytes with offset 44 hold at most
    // 28 samples.
    if (!file.isOpen() || !isValidFormat(sampleCount, channelCount, sampleRate) ||
        offset % alignof(int16_t) != 0 || offset > size ||
        sampleCount > (size - offset) / sizeof(int16_t)) {
        return false;  // the file is released as it goes out of scope
    }
    mapping_ = std::move(file);
    data_ = reinterpret_cast<const int16_t*>(mapping_.getData() + offset);
    count_ = sampleCount;
    channels_ = channelCount;
    sampleRate_ = sampleRate;
    return true;
}

std::size_t SoundBuffer::getFrameCount() const {
    return count_ / static_cast<std::size_t>(channels_);
}

double SoundBuffer::getDuration() const {
    return static_cast<double>(getFrameCount()) / sampleRate_;
}

}  // namespace engine

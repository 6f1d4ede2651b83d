#include "engine/backends/WavRenderOutput.h"

#include "engine/Log.h"
#include "engine/Mixer.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Room reserved at the first render: a minute, at most 16 MB. Pages never
// written cost no memory, and a phrase (or several) fits without the samples
// being copied as they grow.
constexpr double kReservedSeconds = 60.0;
constexpr std::size_t kMostReservedSamples = std::size_t{8} << 20;

// Frames mixed at a time on the way into the result.
constexpr std::size_t kBlockFrames = 2048;

unsigned char* putU16(unsigned char* out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v & 0xff);
    out[1] = static_cast<unsigned char>((v >> 8) & 0xff);
    return out + 2;
}

unsigned char* putU32(unsigned char* out, uint32_t v) {
    return putU16(putU16(out, v & 0xffff), v >> 16);
}

unsigned char* putTag(unsigned char* out, const char* tag) {
    std::memcpy(out, tag, 4);
    return out + 4;
}

bool isLittleEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The samples as little-endian 16-bit words. On a little-endian host that is
// their memory layout, so they go out whole; elsewhere in swapped blocks.
bool writeSamples(FILE* f, const std::vector<int16_t>& samples) {
    if (samples.empty()) {
        return true;
    }
    if (isLittleEndian()) {
        return std::fwrite(samples.data(), sizeof(int16_t), samples.size(), f) == samples.size();
    }
    unsigned char block[8192];
    for (std::size_t i = 0; i < samples.size();) {
        const std::size_t n = std::min(samples.size() - i, sizeof block / 2);
        for (std::size_t k = 0; k < n; ++k) {
            putU16(block + 2 * k, static_cast<uint16_t>(samples[i + k]));
        }
        if (std::fwrite(block, 2, n, f) != n) {
            return false;
        }
        i += n;
    }
    return true;
}

}  // namespace

WavRenderOutput::WavRenderOutput(int sampleRate, double startTime)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      startTime_(std::isfinite(startTime) ? startTime : 0.0) {}

std::size_t WavRenderOutput::frameForTime(double time, double startTime, int sampleRate) {
    double frame = std::round((time - startTime) * sampleRate);
    return frame > 0.0 ? static_cast<std::size_t>(frame) : 0;
}

std::size_t WavRenderOutput::getFrameCount() const { return samples_.size() / Mixer::kChannels; }

void WavRenderOutput::renderFrames(std::size_t frames) {
    if (frames == 0) {
        return;
    }
    const std::size_t need = samples_.size() + frames * Mixer::kChannels;
    if (need > samples_.capacity()) {
        const std::size_t reserved =
            std::min(static_cast<std::size_t>(kReservedSeconds * sampleRate_) * Mixer::kChannels,
                     kMostReservedSamples);
        samples_.reserve(std::max({need, reserved, 2 * samples_.capacity()}));
    }
    if (!mixer_) {
        samples_.resize(need);
        return;
    }
    // Mixed in small blocks that stay in the cache and appended from there:
    // each sample is written to the result once, with no zero-fill first.
    int16_t block[kBlockFrames * Mixer::kChannels];
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        mixer_->mix(block, n);
        samples_.insert(samples_.end(), block, block + n * Mixer::kChannels);
        frames -= n;
    }
}

void WavRenderOutput::renderUntil(double time) {
    if (!std::isfinite(time)) {
        Log::print("Warning: WavRenderOutput: time %g ignored", time);
        return;
    }
    std::size_t target = frameForTime(time, startTime_, sampleRate_);
    std::size_t have = getFrameCount();
    if (target > have) {
        renderFrames(target - have);
    }
}

bool WavRenderOutput::finish(const std::string& path) {
    if (mixer_) {
        renderFrames(mixer_->framesUntilOneShotsEnd());
    }
    return writeFile(path);
}

bool WavRenderOutput::writeFile(const std::string& path) const {
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * sizeof(int16_t));
    unsigned char header[44];
    unsigned char* h = header;
    h = putTag(h, "RIFF");
    h = putU32(h, 36 + dataBytes);
    h = putTag(h, "WAVE");
    h = putTag(h, "fmt ");
    h = putU32(h, 16);
    h = putU16(h, 1);  // PCM
    h = putU16(h, Mixer::kChannels);
    h = putU32(h, static_cast<uint32_t>(sampleRate_));
    h = putU32(h, static_cast<uint32_t>(sampleRate_) * Mixer::kChannels * 2);
    h = putU16(h, Mixer::kChannels * 2);
    h = putU16(h, 16);
    h = putTag(h, "data");
    putU32(h, dataBytes);

    // Written beside the target and renamed, so a failure never leaves a
    // half file in place of a good one.
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", path.c_str(),
                   std::strerror(errno));
        return false;
    }
    // The size is known, so the blocks are allocated first: the file system
    // then need not flush the whole file at once when the rename below
    // replaces an existing one (ext4 does, for delayed allocations). Where
    // preallocation is not supported the write goes on without it.
    ::fallocate(::fileno(f), 0, 0, static_cast<off_t>(sizeof header + dataBytes));
    bool ok =
        std::fwrite(header, 1, sizeof header, f) == sizeof header && writeSamples(f, samples_);
    int savedErrno = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", path.c_str(),
                   std::strerror(savedErrno));
    }
    return ok;
}

}  // namespace engine

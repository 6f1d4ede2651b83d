#include "engine/backends/WavRenderOutput.h"

#include "engine/Log.h"
#include "engine/Mixer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

void putU16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void putU32(std::vector<unsigned char>& out, uint32_t v) {
    putU16(out, v & 0xffff);
    putU16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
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
    std::size_t at = samples_.size();
    samples_.resize(at + frames * Mixer::kChannels, 0);
    if (mixer_) {
        mixer_->mix(samples_.data() + at, frames);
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
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    putU32(bytes, 36 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putU32(bytes, 16);
    putU16(bytes, 1);  // PCM
    putU16(bytes, Mixer::kChannels);
    putU32(bytes, static_cast<uint32_t>(sampleRate_));
    putU32(bytes, static_cast<uint32_t>(sampleRate_) * Mixer::kChannels * 2);
    putU16(bytes, Mixer::kChannels * 2);
    putU16(bytes, 16);
    putTag(bytes, "data");
    putU32(bytes, dataBytes);
    for (int16_t s : samples_) {
        putU16(bytes, static_cast<uint16_t>(s));
    }

    // Written beside the target and renamed, so a failure never leaves a
    // half file in place of a good one.
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", path.c_str(),
                   std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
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

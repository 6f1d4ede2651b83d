#include "engine/backends/offline/WavRenderOutput.h"

#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"
#include "engine/platform/SafeFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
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

// Bytes gathered before each write of a stream: few system calls, and a
// buffer small enough to stay in the cache.
constexpr std::size_t kStreamBufferBytes = 64 * 1024;

constexpr std::size_t kHeaderBytes = 44;

// Room allocated ahead of a stream: a first step, then as much again as it
// has, up to a most.
constexpr uint64_t kFirstAllocationBytes = uint64_t{1} << 20;
constexpr uint64_t kMostAllocationBytes = uint64_t{64} << 20;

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

void makeHeader(unsigned char* header, int sampleRate, uint32_t dataBytes) {
    unsigned char* h = header;
    h = putTag(h, "RIFF");
    h = putU32(h, 36 + dataBytes);
    h = putTag(h, "WAVE");
    h = putTag(h, "fmt ");
    h = putU32(h, 16);
    h = putU16(h, 1);  // PCM
    h = putU16(h, Mixer::kChannels);
    h = putU32(h, static_cast<uint32_t>(sampleRate));
    h = putU32(h, static_cast<uint32_t>(sampleRate) * Mixer::kChannels * 2);
    h = putU16(h, Mixer::kChannels * 2);
    h = putU16(h, 16);
    h = putTag(h, "data");
    putU32(h, dataBytes);
}

// The whole buffer at `offset`, or false with errno set.
bool writeAllAt(int fd, const unsigned char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool isLittleEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

WavRenderOutput::WavRenderOutput(int sampleRate, double startTime, uint64_t mostDataBytes)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      startTime_(std::isfinite(startTime) ? startTime : 0.0),
      mostDataBytes_(std::min(mostDataBytes, kMostDataBytes)) {}

// A stream never finished leaves nothing behind: the writer removes its
// temporary file.
WavRenderOutput::~WavRenderOutput() = default;

bool WavRenderOutput::isStreaming() const { return stream_ && stream_->isReplacing(); }

std::size_t WavRenderOutput::frameForTime(double time, double startTime, int sampleRate) {
    double frame = std::round((time - startTime) * sampleRate);
    return frame > 0.0 ? static_cast<std::size_t>(frame) : 0;
}

void WavRenderOutput::append(const int16_t* samples, std::size_t count) {
    if (!isStreaming()) {
        samples_.insert(samples_.end(), samples, samples + count);
        return;
    }
    const bool little = isLittleEndian();
    while (count > 0) {
        const std::size_t room = (kStreamBufferBytes - pending_.size()) / 2;
        const std::size_t n = std::min(count, room);
        const std::size_t at = pending_.size();
        if (little) {
            // Copied as they are, once: no zero-fill of the room first.
            const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
            pending_.insert(pending_.end(), bytes, bytes + 2 * n);
        } else {
            pending_.resize(at + 2 * n);
            for (std::size_t k = 0; k < n; ++k) {
                putU16(pending_.data() + at + 2 * k, static_cast<uint16_t>(samples[k]));
            }
        }
        samples += n;
        count -= n;
        if (pending_.size() == kStreamBufferBytes && !flushStream()) {
            // The stream is gone; what is left is kept in memory.
            samples_.insert(samples_.end(), samples, samples + count);
            return;
        }
    }
}

void WavRenderOutput::reportTooLong(const std::string& path) const {
    Log::print(
        "Warning: WavRenderOutput: cannot write \"%s\": the sound passes %llu bytes, the most a "
        "WAV file holds",
        path.c_str(), static_cast<unsigned long long>(mostDataBytes_));
}

void WavRenderOutput::renderFrames(std::size_t frames) {
    if (frames == 0 || tooLong_) {
        return;
    }
    // Refused before the samples are made: a header cannot give the size of
    // more, and a player would read a file of the wrong length.
    const uint64_t bytesPerFrame = 2 * Mixer::kChannels;
    if ((static_cast<uint64_t>(frames_) + frames) * bytesPerFrame > mostDataBytes_) {
        tooLong_ = true;
        if (isStreaming()) {
            stream_.reset();
            pending_.clear();
            streamFailed_ = true;
            reportTooLong(streamPath_);
        }
        return;
    }
    frames_ += frames;
    if (!isStreaming()) {
        const std::size_t need = samples_.size() + frames * Mixer::kChannels;
        if (need > samples_.capacity()) {
            const std::size_t reserved = std::min(
                static_cast<std::size_t>(kReservedSeconds * sampleRate_) * Mixer::kChannels,
                kMostReservedSamples);
            samples_.reserve(std::max({need, reserved, 2 * samples_.capacity()}));
        }
        if (!mixer_) {
            samples_.resize(need);
            return;
        }
    }
    // Mixed in small blocks that stay in the cache and appended from there:
    // each sample is written to the result once, with no zero-fill first.
    int16_t block[kBlockFrames * Mixer::kChannels];
    if (!mixer_) {
        std::memset(block, 0, sizeof block);
    }
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        if (mixer_) {
            mixer_->mix(block, n);
        }
        append(block, n * Mixer::kChannels);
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
    if (stream_) {
        return finishStream(path);
    }
    if (streamFailed_) {
        return false;  // reported when the stream failed
    }
    return writeFile(path);
}

bool WavRenderOutput::streamTo(const std::string& path, std::function<void()> waitingForReader) {
    if (stream_) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": already streaming to \"%s\"",
                   path.c_str(), streamPath_.c_str());
        return false;
    }
    streamPath_ = path;
    fileBytes_ = 0;
    allocatedBytes_ = 0;
    streamFailed_ = false;
    if (tooLong_) {
        streamFailed_ = true;
        reportTooLong(path);
        return false;
    }
    // Built beside the target and renamed at the end, as writeFile does.
    stream_ = std::make_unique<SafeFileWriter>();
    SafeFileWriter::Options options;
    options.standardOutput = true;
    options.waitingForReader = std::move(waitingForReader);
    std::string error;
    if (!stream_->open(path, options, &error)) {
        dropStream(error);
        return false;
    }
    if (!stream_->isReplacing()) {
        // A pipe or device cannot go back to fill in the header's sizes, so
        // the samples wait in memory and go out whole at finish.
        return true;
    }
    // The header goes first with sizes of nothing; finish writes the real ones.
    pending_.reserve(kStreamBufferBytes);
    pending_.resize(kHeaderBytes);
    makeHeader(pending_.data(), sampleRate_, 0);
    std::vector<int16_t> rendered;
    rendered.swap(samples_);
    append(rendered.data(), rendered.size());
    return isStreaming();
}

bool WavRenderOutput::flushStream() {
    const int fd = stream_->getDescriptor();
    const uint64_t end = fileBytes_ + pending_.size();
    if (end > allocatedBytes_) {
        // Blocks allocated ahead, in growing steps, for the reason writeFile
        // allocates them: replacing an existing file then does not flush it
        // whole at the rename. finishStream trims what is left over.
        uint64_t step = std::max<uint64_t>(kFirstAllocationBytes, allocatedBytes_);
        step = std::min<uint64_t>(step, kMostAllocationBytes);
        const uint64_t want = std::max(end, allocatedBytes_ + step);
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(allocatedBytes_),
                        static_cast<off_t>(want - allocatedBytes_)) == 0) {
            allocatedBytes_ = want;
        } else {
            allocatedBytes_ = UINT64_MAX;  // not supported here: written without
        }
    }
    if (!writeAllAt(fd, pending_.data(), pending_.size(), static_cast<off_t>(fileBytes_))) {
        dropStream(std::strerror(errno));
        return false;
    }
    fileBytes_ += pending_.size();
    pending_.clear();
    return true;
}

bool WavRenderOutput::finishStream(const std::string& path) {
    if (path != streamPath_) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": the render streams to \"%s\"",
                   path.c_str(), streamPath_.c_str());
        return false;
    }
    if (!stream_->isReplacing()) {
        std::unique_ptr<SafeFileWriter> writer = std::move(stream_);
        if (!writeTo(*writer, path)) {
            streamFailed_ = true;
            return false;
        }
        return true;
    }
    if (!pending_.empty() && !flushStream()) {
        return false;
    }
    const int fd = stream_->getDescriptor();
    unsigned char header[kHeaderBytes];
    makeHeader(header, sampleRate_, static_cast<uint32_t>(fileBytes_ - kHeaderBytes));
    if (!writeAllAt(fd, header, sizeof header, 0)) {
        dropStream(std::strerror(errno));
        return false;
    }
    // Blocks allocated past the end go back.
    if (allocatedBytes_ != UINT64_MAX && allocatedBytes_ > fileBytes_ &&
        ::ftruncate(fd, static_cast<off_t>(fileBytes_)) != 0) {
        dropStream(std::strerror(errno));
        return false;
    }
    std::string error;
    std::unique_ptr<SafeFileWriter> writer = std::move(stream_);
    if (!writer->commit(&error)) {
        streamFailed_ = true;
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", streamPath_.c_str(),
                   error.c_str());
        return false;
    }
    return true;
}

void WavRenderOutput::dropStream(const std::string& why) {
    stream_.reset();  // its temporary file goes with it
    pending_.clear();
    streamFailed_ = true;
    Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", streamPath_.c_str(),
               why.c_str());
}

bool WavRenderOutput::writeTo(SafeFileWriter& writer, const std::string& path) const {
    const uint64_t dataBytes = static_cast<uint64_t>(samples_.size()) * sizeof(int16_t);
    if (tooLong_ || dataBytes > mostDataBytes_) {
        writer.abort();
        reportTooLong(path);
        return false;
    }
    unsigned char header[kHeaderBytes];
    makeHeader(header, sampleRate_, static_cast<uint32_t>(dataBytes));
    if (writer.isReplacing()) {
        // The size is known, so the blocks are allocated first: the file
        // system then need not flush the whole file at once when the rename
        // replaces an existing one (ext4 does, for delayed allocations).
        // Where preallocation is not supported the write goes on without it.
        ::fallocate(writer.getDescriptor(), 0, 0, static_cast<off_t>(sizeof header + dataBytes));
    }
    std::string error;
    bool ok = writer.write(header, sizeof header, &error);
    // Little-endian 16-bit words: on a little-endian host that is their
    // memory layout, so they go out whole; elsewhere in swapped blocks.
    if (!ok) {
        // reported below
    } else if (isLittleEndian()) {
        ok = writer.write(samples_.data(), samples_.size() * sizeof(int16_t), &error);
    } else {
        unsigned char block[8192];
        for (std::size_t i = 0; ok && i < samples_.size();) {
            const std::size_t n = std::min(samples_.size() - i, sizeof block / 2);
            for (std::size_t k = 0; k < n; ++k) {
                putU16(block + 2 * k, static_cast<uint16_t>(samples_[i + k]));
            }
            ok = writer.write(block, 2 * n, &error);
            i += n;
        }
    }
    if (ok) {
        ok = writer.commit(&error);
    } else {
        writer.abort();
    }
    if (!ok) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", path.c_str(),
                   error.c_str());
    }
    return ok;
}

bool WavRenderOutput::writeFile(const std::string& path) const {
    if (tooLong_) {
        reportTooLong(path);
        return false;
    }
    // Written beside the target and renamed, so a failure never leaves a
    // half file in place of a good one.
    SafeFileWriter writer;
    SafeFileWriter::Options options;
    options.standardOutput = true;
    std::string error;
    if (!writer.open(path, options, &error)) {
        Log::print("Warning: WavRenderOutput: cannot write \"%s\": %s", path.c_str(),
                   error.c_str());
        return false;
    }
    return writeTo(writer, path);
}

}  // namespace engine

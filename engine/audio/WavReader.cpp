/*
 * Walks the chunks of a RIFF WAVE header and records the format fields and the place of the sample
 * data, copying no samples. A full parse is the head parse with the whole file at hand; given only
 * the first bytes, lengths are still checked against the full file size, but nothing past those
 * bytes is read. The walk ends at the first data chunk, which must follow a format chunk.
 */
#include "engine/audio/WavReader.h"

#include <climits>
#include <cstring>

namespace engine {
namespace {

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before shifting: a top byte of 128 or more, shifted by 24, would not fit an
// int.
uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool isTag(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

bool fail(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return false;
}

}  // namespace

void WavReader::clear() { *this = WavReader(); }

bool WavReader::parse(const unsigned char* bytes, std::size_t size, std::string* error) {
    bool complete = true;
    return parseHead(bytes, size, size, error, &complete);
}

bool WavReader::parseHead(const unsigned char* bytes, std::size_t available, std::size_t size,
                          std::string* error, bool* complete) {
    clear();
    *complete = true;
    // What the header reads next lies past the bytes at hand.
    auto beyond = [&](std::size_t end) {
        if (end <= available) return false;
        // Fields read so far are dropped and no error text is set, because the outcome is
        // undecided rather than a refusal.
        clear();
        *complete = false;
        return true;
    };
    if (size < 12) {
        return fail(error, "too short for a WAV header");
    }
    if (beyond(12)) return false;
    if (!bytes) {
        return fail(error, "too short for a WAV header");
    }
    if (!isTag(bytes, "RIFF")) {
        return fail(error, "not a RIFF file");
    }
    if (!isTag(bytes + 8, "WAVE")) {
        return fail(error, "a RIFF file, but not WAVE");
    }
    const uint32_t riffSize = u32(bytes + 4);
    if (riffSize < 4) {
        return fail(error, "the RIFF header gives a size of " + std::to_string(riffSize));
    }
    // size is at least 12 here, so the subtraction cannot wrap. A 100-byte file may announce at
    // most 92; bytes after the announced end are ignored.
    if (riffSize > size - 8) {
        return fail(error, "cut short: the RIFF header announces " +
                               std::to_string(riffSize + 8ull) + " bytes, there are " +
                               std::to_string(size));
    }
    const std::size_t end = 8 + static_cast<std::size_t>(riffSize);
    std::size_t at = 12;
    bool haveFormat = false;
    while (at < end) {
        // Lengths are compared with what is left, end - at, instead of being added to at first.
        // Since at is below end here and moves on by 8 only when 8 bytes remain, neither
        // difference wraps.
        if (end - at < 8) {
            return fail(error, "cut short inside a chunk header");
        }
        if (beyond(at + 8)) return false;
        const unsigned char* id = bytes + at;
        const uint32_t chunkSize = u32(bytes + at + 4);
        at += 8;
        if (chunkSize > end - at) {
            return fail(error, "the \"" + std::string(reinterpret_cast<const char*>(id), 4) +
                                   "\" chunk runs past the end of the file");
        }
        // Only the first fmt chunk counts; a later one is stepped over like an unknown chunk.
        if (isTag(id, "fmt ") && !haveFormat) {
            if (chunkSize < 16) {
                return fail(error,
                            "the fmt chunk is too short (" + std::to_string(chunkSize) + " bytes)");
            }
            if (beyond(at + 16)) return false;
            const unsigned char* body = bytes + at;
            formatTag_ = u16(body);
            channels_ = u16(body + 2);
            const uint32_t rate = u32(body + 4);
            // A rate too large for an int becomes 0, which isPcm16 refuses.
            sampleRate_ = rate <= static_cast<uint32_t>(INT_MAX) ? static_cast<int>(rate) : 0;
            blockAlign_ = u16(body + 12);
            bitsPerSample_ = u16(body + 14);
            haveFormat = true;
        } else if (isTag(id, "data")) {
            if (!haveFormat) {
                clear();
                return fail(error, "the data chunk comes before the fmt chunk");
            }
            // The chunk was checked against the file's announced end, not the bytes at hand, so
            // its samples may start beyond them.
            data_ = at <= available ? bytes + at : nullptr;
            dataOffset_ = at;
            hasData_ = true;
            dataSize_ = chunkSize;
            return true;
        }
        // Chunks are padded to an even length.
        at += chunkSize + (chunkSize & 1u);
    }
    clear();
    return fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
}

std::size_t WavReader::getFrameCount() const {
    // With 4-byte frames, 10 bytes of data give 2 frames; a block align of 0 gives 0 instead of a
    // division by zero.
    return blockAlign_ > 0 ? dataSize_ / static_cast<std::size_t>(blockAlign_) : 0;
}

bool WavReader::isPcm16() const {
    return hasData_ && formatTag_ == kFormatPcm && bitsPerSample_ == 16 &&
           (channels_ == 1 || channels_ == 2) && blockAlign_ == 2 * channels_ && sampleRate_ > 0;
}

}  // namespace engine

#pragma once

#include "engine/platform/MappedFile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundBuffer;

// Turns a sound file's bytes into PCM. The engine core knows only this
// interface; the platform backend supplies the implementation.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;

    // Decodes a whole file of `size` bytes into *out as 16-bit PCM at
    // sampleRate (0 keeps the file's own rate), mono kept mono and stereo
    // kept stereo. False with a reason in *error when the bytes are not a
    // sound it can read. The bytes are only read, so callers decode straight
    // from wherever the file was loaded.
    virtual bool decode(const unsigned char* data, std::size_t size, int sampleRate,
                        SoundBuffer* out, std::string* error) = 0;

    bool decode(const std::vector<unsigned char>& bytes, int sampleRate, SoundBuffer* out,
                std::string* error) {
        return decode(bytes.data(), bytes.size(), sampleRate, out, error);
    }

    // Decodes a file mapped into memory. A decoder that can play the file's
    // samples where they lie hands the mapping to *out, which keeps it;
    // otherwise it decodes as from any bytes and the mapping goes with `file`.
    virtual bool decodeMapped(MappedFile file, int sampleRate, SoundBuffer* out,
                              std::string* error) {
        return decode(file.getData(), file.getSize(), sampleRate, out, error);
    }

    // True when decodeMapped would take a file of `size` bytes that begins
    // with these `available` bytes as it lies, without fail: checking it
    // then needs no more of it. False when that cannot be told from them.
    virtual bool decodesMappedInPlace(const unsigned char* head, std::size_t available,
                                      std::size_t size, int sampleRate) {
        (void)head;
        (void)available;
        (void)size;
        (void)sampleRate;
        return false;
    }
};

}  // namespace engine

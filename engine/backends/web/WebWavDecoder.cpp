/*
 * Unpacks a 16-bit PCM WAV file from memory into a SoundBuffer. WavReader parses the file and
 * finds the samples, the loop here assembles them from bytes, and loadFromSamples receives the
 * finished vector.
 */
#include "engine/backends/web/WebWavDecoder.h"

#include <cstdint>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/WavReader.h"

namespace engine {

bool WebWavDecoder::decode(const unsigned char* data, std::size_t size, int /*sampleRate*/,
                           SoundBuffer* out, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!out) return fail("no buffer to decode into");
    if (!data || size == 0) return fail("empty file");
    WavReader wav;
    std::string malformed;
    if (!wav.parse(data, size, &malformed)) return fail(malformed);
    if (!wav.isPcm16()) return fail("not 16-bit PCM");
    const int channels = wav.getChannelCount();
    // One element per channel and frame, interleaved: 100 stereo frames need 200 samples.
    std::vector<int16_t> samples(wav.getFrameCount() * static_cast<std::size_t>(channels));
    // WebAssembly is little-endian, as WAV files are.
    const unsigned char* p = wav.getData();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives 65535, which the cast turns
        // into -1.
        samples[i] = static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    if (!out->loadFromSamples(std::move(samples), channels, wav.getSampleRate())) {
        return fail("unsupported format");
    }
    return true;
}

}  // namespace engine

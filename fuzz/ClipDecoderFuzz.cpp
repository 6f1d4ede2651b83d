// Feeds arbitrary bytes to the clip decoder as the audio engine drives it:
// our own WAV reader, and SDL2's loader and converter for everything else,
// with the rate and length limits in front. What is accepted must be PCM at
// the asked rate no longer than a clip may be; nothing may crash, read out
// of bounds or convert a header's hours of samples.
#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    engine::SdlWavDecoder decoder;
    // The engine's rate, and the file's own as a caller may ask.
    for (const int rate : {44100, 0}) {
        engine::SoundBuffer buffer;
        std::string error;
        if (!decoder.decode(bytes.data(), bytes.size(), rate, &buffer, &error)) {
            FUZZ_CHECK(!error.empty());
            continue;
        }
        const int got = buffer.getSampleRate();
        FUZZ_CHECK(rate == 0 || got == rate);
        FUZZ_CHECK(got >= engine::SdlWavDecoder::kMinRate &&
                   got <= engine::SdlWavDecoder::kMaxRate);
        FUZZ_CHECK(buffer.getChannelCount() == 1 || buffer.getChannelCount() == 2);
        // A whole second of slack for the converter's rounding.
        FUZZ_CHECK(static_cast<double>(buffer.getFrameCount()) <=
                   (engine::SdlWavDecoder::kMaxSeconds + 1.0) * got);
    }
    return 0;
}

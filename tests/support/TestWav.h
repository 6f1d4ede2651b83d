#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Builds WAV files for tests: PCM with the given layout from interleaved
// samples in -1..1 (8-bit is stored unsigned, as the format has it).
class TestWav {
public:
    static std::string encode(int bitsPerSample, int channels, int sampleRate,
                              const std::vector<double>& interleaved);
    // A WAV whose samples are one raw 16-bit value, for exact checks.
    static std::string constant16(int channels, int sampleRate, int frames, int value);
    // The fmt chunk claims a format tag the decoder does not know.
    static std::string unknownFormat();
};

}  // namespace testsupport

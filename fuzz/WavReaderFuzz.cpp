// Feeds arbitrary bytes to the RIFF reader: it must refuse or accept without
// reading outside the buffer, and what it accepts must lie inside it.
#include "engine/audio/WavReader.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end is an address error.
    std::vector<unsigned char> bytes(data, data + size);
    engine::WavReader reader;
    std::string error;
    if (!reader.parse(bytes.data(), bytes.size(), &error)) {
        FUZZ_CHECK(!error.empty());  // a refusal always says why
        return 0;
    }
    const unsigned char* begin = bytes.data();
    const unsigned char* end = begin + bytes.size();
    const unsigned char* d = reader.getData();
    if (reader.getDataSize() > 0) {
        FUZZ_CHECK(d >= begin && d <= end && reader.getDataSize() <= static_cast<size_t>(end - d));
    }
    if (reader.getBlockAlign() > 0) {
        FUZZ_CHECK(reader.getFrameCount() * static_cast<size_t>(reader.getBlockAlign()) <=
                   reader.getDataSize());
    }
    // Touch every accepted byte.
    unsigned sum = 0;
    for (size_t i = 0; i < reader.getDataSize(); ++i) sum += d[i];
    return static_cast<int>(sum & 0);
}

// Counts characters in arbitrary bytes: the count must stay within the byte
// count, add up over any split and agree with a count by bit pattern.
#include "KpUtility/KpCrypto.h"

#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int count = KpCrypto::utf8StringLength(text);
    FUZZ_CHECK(count >= 0 && size_t(count) <= size);

    size_t byPattern = 0;
    for (uint8_t b : text) {
        // Lead bytes and ASCII are everything but 10xxxxxx, less 0xFE and 0xFF.
        if ((b & 0xC0) != 0x80 && b != 0xFE && b != 0xFF) ++byPattern;
    }
    FUZZ_CHECK(size_t(count) == byPattern);

    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    FUZZ_CHECK(count == KpCrypto::utf8StringLength(text.substr(0, split)) +
                            KpCrypto::utf8StringLength(text.substr(split)));
    return 0;
}

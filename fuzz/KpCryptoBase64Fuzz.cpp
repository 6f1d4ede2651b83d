// Feeds arbitrary bytes to the Base64 decoder (as text) and encoder (as data)
// and checks the layout, the round trip and the bounds of the buffer forms.
#include "KpUtility/KpCrypto.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

size_t expectedDecodedSize(const std::string& text) {
    size_t n = 0;
    for (char c : text) {
        if (c != '\0' && std::strchr(kAlphabet, c)) ++n;
    }
    return n / 4 * 3 + (n % 4 > 1 ? n % 4 - 1 : 0);
}

void checkDecoder(const std::string& text, int outLength) {
    const std::string decoded = KpCrypto::stringDecodeBase64(text);
    FUZZ_CHECK(decoded.size() == expectedDecodedSize(text));

    // The buffer form reads up to the first zero and writes exactly into an
    // allocation of outLength bytes, so any overrun is caught by the sanitizer.
    const std::string untilZero(text.c_str());
    const std::string whole = KpCrypto::stringDecodeBase64(untilZero);
    std::vector<unsigned char> out(static_cast<size_t>(outLength), 0x7E);
    const int n = KpCrypto::decodeBase64(untilZero.c_str(), out.data(), outLength);
    const size_t expected = outLength > 0 ? std::min(whole.size(), size_t(outLength) - 1) : 0;
    FUZZ_CHECK(n >= 0 && size_t(n) == expected);
    FUZZ_CHECK(expected == 0 || std::memcmp(out.data(), whole.data(), expected) == 0);
    for (size_t i = expected; i < out.size(); ++i) FUZZ_CHECK(out[i] == 0);
}

void checkEncoder(const std::string& bytes, int outLength) {
    for (bool drop : {false, true}) {
        const std::string text = KpCrypto::stringEncodeBase64(bytes, drop);
        FUZZ_CHECK(KpCrypto::stringDecodeBase64(text) == bytes);

        const size_t chars = (bytes.size() + 2) / 3 * 4;
        const size_t feeds = drop ? 0 : chars / 76 + 1;
        FUZZ_CHECK(text.size() == chars + feeds);
        size_t line = 0;
        for (char c : text) {
            if (c == '\n') {
                FUZZ_CHECK(!drop);
                line = 0;
            } else {
                FUZZ_CHECK(drop || ++line <= 76);
            }
        }
        FUZZ_CHECK(drop || text.back() == '\n');

        std::vector<char> out(static_cast<size_t>(outLength), 0x7E);
        const int n =
            KpCrypto::encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()), out.data(), outLength, drop);
        FUZZ_CHECK(n >= 0 && (outLength == 0 || n < outLength));
        FUZZ_CHECK(n == 0 || text.compare(0, size_t(n), out.data(), size_t(n)) == 0);
        for (size_t i = size_t(n); i < out.size(); ++i) FUZZ_CHECK(out[i] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    // The first byte picks the output buffer length; the rest is the input.
    const int outLength = size > 0 ? data[0] % 130 : 0;
    const std::string input(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                            size > 0 ? size - 1 : 0);
    checkDecoder(input, outLength);
    checkEncoder(input, outLength);
    return 0;
}

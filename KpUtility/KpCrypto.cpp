/*
 * Converts bytes to and from Base64 and hex text, computes MD5 and SHA-1 digests through
 * libcrypto, and counts UTF-8 characters. The work is done by a few internal functions on
 * std::string, and the public methods wrap them in two styles. The buffer style for text and
 * decoded data copies what fits and keeps a closing zero, while the string style returns the whole
 * result. Digests run through function pointers fetched from libcrypto on first use and kept for
 * the process; if they cannot be had, the hex digests are "".
 */
#include "KpUtility/KpCrypto.h"

#include "KpUtility/KpOnDemandLibrary.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// The position of a character is its six-bit value, and sextet() computes the inverse by ranges,
// so the two must change together.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHexDigits[] = "0123456789abcdef";
const size_t kLineLength = 76;

// A negative length is read as no data rather than as a huge size.
size_t byteCount(int length) { return length > 0 ? static_cast<size_t>(length) : 0; }

// Three bytes become four characters, with '=' filling an incomplete last group. The single byte
// 0x4D gives the group 0x4D0000, whose upper two sextets are 19 and 16, hence "TQ==".
std::string encode(const unsigned char* data, size_t length, bool dropLineFeeds) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The reserve below
    // adds room for the line feeds.
    const size_t chars = (length + 2) / 3 * 4;
    text.reserve(chars + chars / kLineLength + 1);
    size_t onLine = 0;
    auto put = [&](char c) {
        text.push_back(c);
        if (!dropLineFeeds && ++onLine == kLineLength) {
            text.push_back('\n');
            onLine = 0;
        }
    };
    for (size_t i = 0; i < length; i += 3) {
        const size_t left = length - i;
        const unsigned b0 = data[i];
        const unsigned b1 = left > 1 ? data[i + 1] : 0;
        const unsigned b2 = left > 2 ? data[i + 2] : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        put(kAlphabet[(group >> 18) & 0x3F]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        put(left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        put(left > 2 ? kAlphabet[group & 0x3F] : '=');
    }
    // With line feeds kept, the text closes with one, so even empty input yields "\n".
    if (!dropLineFeeds) {
        text.push_back('\n');
    }
    return text;
}

// Value of a Base64 character, or -1 for anything outside the alphabet.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string decode(const char* text, size_t length) {
    std::string bytes;
    // Whole groups give three bytes each, and the 2 covers what a trailing partial group can add.
    bytes.reserve(length / 4 * 3 + 2);
    unsigned group = 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const int v = sextet(static_cast<unsigned char>(text[i]));
        // Line feeds, '=' and other foreign characters are skipped without ending the text, so
        // wrapped and unpadded input decode alike.
        if (v < 0) {
            continue;
        }
        group = (group << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
            bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
            bytes.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // A trailing two or three characters carry one or two bytes; a single
    // one carries fewer than eight bits and gives nothing.
    if (count == 2) {
        // Two characters hold 12 bits, the lowest four being filler: "TQ" gives 0x4D0, and
        // shifting by 4 leaves 0x4D. Three hold 18 bits with two of filler, hence the shifts by 10
        // and 2.
        bytes.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (count == 3) {
        bytes.push_back(static_cast<char>((group >> 10) & 0xFF));
        bytes.push_back(static_cast<char>((group >> 2) & 0xFF));
    }
    return bytes;
}

#define KP_STRINGIFY(x) #x
// The second macro level lets OPENSSL_SHLIB_VERSION expand to its number before it is turned into
// text; using # directly would produce the macro's name. The library opened thus matches the
// headers compiled against.
#define KP_SONAME(major) "libcrypto.so." KP_STRINGIFY(major)

// libcrypto is opened on the first digest: most runs never need one.
struct Digests {
    decltype(&EVP_Digest) run = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
};

const Digests& digests() {
    // Initialised once, even with several threads calling. A failed load is remembered as well and
    // not tried again.
    static const Digests loaded = [] {
        // Static so that the library object outlives this lambda, because the pointers taken from
        // it stay in use.
        static KpOnDemandLibrary library(KP_SONAME(OPENSSL_SHLIB_VERSION));
        Digests d;
        d.run = KP_ON_DEMAND(library, EVP_Digest);
        d.md5 = KP_ON_DEMAND(library, EVP_md5);
        d.sha1 = KP_ON_DEMAND(library, EVP_sha1);
        // All or nothing: a non-null digest type then guarantees that run is set too, which is why
        // runDigest tests only the type.
        if (!d.run || !d.md5 || !d.sha1) d = Digests();
        return d;
    }();
    return loaded;
}

// The message digest of that type, or nullptr when libcrypto is missing.
const EVP_MD* md5Type() { return digests().md5 ? digests().md5() : nullptr; }
const EVP_MD* sha1Type() { return digests().sha1 ? digests().sha1() : nullptr; }

bool runDigest(const EVP_MD* type, const void* bytes, size_t length, unsigned char* out,
               unsigned int* size) {
    // EVP_Digest returns 1 on success. It accepts a null size, which digest() uses because its
    // callers know the length beforehand.
    return type && digests().run(bytes, length, out, size, type, nullptr) == 1;
}

bool digest(const EVP_MD* type, const void* bytes, size_t length, unsigned char* out) {
    return runDigest(type, bytes, length, out, nullptr);
}

std::string hex(const unsigned char* bytes, size_t length) {
    std::string text(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[2 * i] = kHexDigits[bytes[i] >> 4];
        text[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

// The digest of every byte of the string as hex text; "" if the digest fails.
std::string hexDigest(const EVP_MD* type, const std::string& bytes) {
    // Large enough for any digest type; size then tells how many bytes were really written.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!runDigest(type, bytes.data(), bytes.size(), out, &size)) {
        return "";
    }
    return hex(out, size);
}

}  // namespace

int KpCrypto::encodeBase64(const unsigned char* data, int length, char* out, int outLength,
                           bool dropLineFeeds) {
    if (outLength <= 0) {
        return 0;
    }
    // Encoded with line feeds in either mode, so outLength is measured against that text. 60 bytes
    // make 80 characters and two line feeds, and a buffer of 83 takes them whole.
    const std::string text = encode(data, byteCount(length), false);
    // Clearing the full buffer supplies the closing zero, as at most outLength - 1 characters are
    // written.
    std::memset(out, 0, static_cast<size_t>(outLength));
    const size_t considered = std::min(text.size(), static_cast<size_t>(outLength) - 1);
    int written = 0;
    for (size_t i = 0; i < considered; ++i) {
        if (dropLineFeeds && text[i] == '\n') {
            continue;
        }
        out[written++] = text[i];
    }
    return written;
}

int KpCrypto::decodeBase64(const char* text, unsigned char* out, int outLength) {
    if (outLength <= 0) {
        return 0;
    }
    // strlen needs zero-terminated text.
    const std::string bytes = decode(text, std::strlen(text));
    std::memset(out, 0, static_cast<size_t>(outLength));
    const size_t copied = std::min(bytes.size(), static_cast<size_t>(outLength) - 1);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): zeroed above, room kept for the end
    std::memcpy(out, bytes.data(), copied);
    // Decoded data may itself contain zeros, so callers should go by this count and not by the
    // closing zero.
    return static_cast<int>(copied);
}

void KpCrypto::md5(const unsigned char* bytes, int length, unsigned char* out, int outputLength) {
    assert(outputLength == MD5_BUFFER_LENGTH);
    // Without assertions a short buffer must still not be overrun.
    if (outputLength < MD5_BUFFER_LENGTH) {
        return;
    }
    // Writes the raw digest bytes, neither hex nor zero-terminated.
    digest(md5Type(), bytes, byteCount(length), out);
}

void KpCrypto::sha1(const unsigned char* bytes, int length, unsigned char* out, int outLength) {
    if (outLength < SHA1_BUFFER_LENGTH) {
        return;
    }
    digest(sha1Type(), bytes, byteCount(length), out);
}

int KpCrypto::bin2hex(const unsigned char* bytes, int length, char* out, int outLength) {
    const size_t count = byteCount(length);
    if (outLength > 0) {
        const size_t room = static_cast<size_t>(outLength) - 1;
        // Converts only the bytes that can show up in out. With outLength 6 there is room for 5
        // characters, so 5 / 2 + 1 = 3 bytes are converted and the sixth character is cut off.
        const std::string text = hex(bytes, std::min(count, room / 2 + 1));
        const size_t written = std::min(text.size(), room);
        std::memset(out, 0, std::min(2 * count + 1, static_cast<size_t>(outLength)));
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): zeroed above, room kept
        std::memcpy(out, text.data(), written);
    }
    // The size needed for the full text with its closing zero, whatever was written. An outLength
    // of 0 therefore serves to ask for it: 10 bytes need 21.
    return static_cast<int>(2 * count + 1);
}

std::string KpCrypto::stringEncodeBase64(const std::string& bytes, bool dropLineFeeds) {
    return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                  dropLineFeeds);
}

std::string KpCrypto::stringDecodeBase64(const std::string& text) {
    return decode(text.data(), text.size());
}

std::string KpCrypto::stringMD5(const std::string& bytes) { return hexDigest(md5Type(), bytes); }

std::string KpCrypto::stringSHA1(const std::string& bytes) { return hexDigest(sha1Type(), bytes); }

std::string KpCrypto::stringBin2Hex(const unsigned char* bytes, int length) {
    return hex(bytes, byteCount(length));
}

int KpCrypto::utf8StringLength(const std::string& s) {
    int count = 0;
    for (const char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Counts ASCII and lead bytes and passes over continuation bytes, 0x80 to 0xBF, so the two
        // bytes C3 A9 count as one character. The sequences are not checked for being complete.
        if (b < 0x80 || (b >= 0xC0 && b <= 0xFD)) {
            ++count;
        }
    }
    return count;
}

#pragma once

#include <string>

// Base64, MD5 and SHA-1 digests, hex text and UTF-8 character counts.
// Static functions only; nothing is shared, so any thread may call them.
//
// Base64 text is laid out in lines of 76 characters, each full line ended by a
// line feed, and the whole text ends with one more line feed (an empty input
// encodes to just that line feed). The decoder skips every character outside
// the Base64 alphabet, so line feeds, spaces and "=" may appear anywhere.
//
// The buffer functions never write more than their output length: text is
// cut to the output length minus one and always zero-terminated.
class KpCrypto {
public:
    static constexpr int MD5_BUFFER_LENGTH = 16;
    static constexpr int SHA1_BUFFER_LENGTH = 20;

    // Writes at most outLength - 1 characters of the encoding of data (line
    // feeds counted, then skipped when dropLineFeeds is set) and a zero.
    // Returns the number of characters written.
    static int encodeBase64(const unsigned char* data, int length, char* out, int outLength,
                            bool dropLineFeeds);

    // Decodes the zero-terminated text; writes at most outLength - 1 bytes,
    // zero-fills the rest of out and returns the number of bytes written.
    static int decodeBase64(const char* text, unsigned char* out, int outLength);

    // outputLength must be MD5_BUFFER_LENGTH; a shorter buffer is left alone.
    static void md5(const unsigned char* bytes, int length, unsigned char* out, int outputLength);

    // Writes the 20 digest bytes only when outLength is at least 20.
    static void sha1(const unsigned char* bytes, int length, unsigned char* out, int outLength);

    // Writes lowercase hex text of the bytes, cut to outLength - 1 characters
    // and zero-terminated. Returns 2 * length + 1, the size the whole text
    // needs, so a caller can tell when it was cut.
    static int bin2hex(const unsigned char* bytes, int length, char* out, int outLength);

    // The complete encoding, never cut short.
    static std::string stringEncodeBase64(const std::string& bytes, bool dropLineFeeds);
    // Every byte of text is read; those outside the alphabet (a zero byte
    // included) are skipped.
    static std::string stringDecodeBase64(const std::string& text);
    // Lowercase hex digests of all bytes of the string, zero bytes included.
    static std::string stringMD5(const std::string& bytes);
    static std::string stringSHA1(const std::string& bytes);
    static std::string stringBin2Hex(const unsigned char* bytes, int length);

    // Counts the bytes that begin a character (below 0x80, or 0xC0 to 0xFD).
    // The text is not validated.
    static int utf8StringLength(const std::string& s);
};

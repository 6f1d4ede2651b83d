/*
 * Pins down the digest, Base64, hex and UTF-8 helpers of KpCrypto with published test vectors and
 * hand-made edge cases. Most tests walk a table of cases and name the current one with
 * SCOPED_TRACE, so a failure tells which row broke. Functions that return strings are compared
 * directly. Those that fill a caller's buffer write into a GuardedBuffer, which is then checked
 * for the written prefix, the zero fill and the untouched bytes behind it. The byte strings may
 * hold zeros and values above 0x7F, so lengths are passed along and nothing relies on a
 * terminator.
 */
#include "KpUtility/KpCrypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes ints so that a braced list can hold values such as 0xAB, which would be a narrowing error
// in a list of signed char. Zero bytes are kept like the others.
std::string bytesOf(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// The pointer borrows the storage of `s`. With a temporary, as in u8("abc"), it is valid only
// until the end of the full expression, so use it inside the call and don't store it.
const unsigned char* u8(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string repeat(const std::string& s, int times) {
    std::string r;
    for (int i = 0; i < times; ++i) r += s;
    return r;
}

// An output buffer of `length` bytes followed by guard bytes, all filled
// with a marker first, so a write past the end or a missing zero shows.
class GuardedBuffer {
public:
    // Must differ from zero, or a missing terminator would look like a written one. It is also no
    // hex digit, Base64 character or line feed, so text output can't be mistaken for it.
    static constexpr unsigned char kMarker = 0x7E;
    static constexpr int kGuard = 16;

    // A length of 0 still allocates the 16 guard bytes, so data() points at real memory even when
    // the function under test is told it has no room.
    explicit GuardedBuffer(int length)
        : length_(length), bytes_(static_cast<size_t>(length + kGuard), kMarker) {}

    char* chars() { return reinterpret_cast<char*>(bytes_.data()); }
    unsigned char* data() { return bytes_.data(); }
    int length() const { return length_; }

    // Copies exactly `n` bytes, zeros included, and does not stop at a terminator. `n` may not
    // exceed the length plus the guard.
    std::string prefix(int n) const {
        return std::string(reinterpret_cast<const char*>(bytes_.data()), static_cast<size_t>(n));
    }
    // Every byte from `from` up to `to` (the end of the buffer proper when
    // not given) is zero.
    bool zeroFrom(int from, int to = -1) const {
        // An empty range passes: when `from` has reached `to`, there is nothing left to be zero.
        if (to < 0) to = length_;
        for (int i = from; i < to; ++i)
            if (bytes_[static_cast<size_t>(i)] != 0) return false;
        return true;
    }
    // Runs to the end of the guard, not just of the buffer proper. From 0 it therefore proves that
    // nothing at all was written.
    bool untouchedFrom(int from) const {
        for (size_t i = static_cast<size_t>(from); i < bytes_.size(); ++i)
            if (bytes_[i] != kMarker) return false;
        return true;
    }

private:
    int length_;
    std::vector<unsigned char> bytes_;
};

// --- Digests -------------------------------------------------------------

struct DigestCase {
    // A std::string rather than a literal, so that rows can be built with repeat() or hold a
    // million characters.
    std::string input;
    const char* hex;
};

TEST(KpCryptoDigest, Md5MatchesRfc1321TestSuite) {
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {repeat("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(KpCrypto::stringMD5(c.input), c.hex);

        // md5 wants exactly this length, as the tests for a buffer of 15 show. The digest itself
        // is 16 raw bytes, so nothing from index 16 on may change, not even to a terminating zero.
        GuardedBuffer out(KpCrypto::MD5_BUFFER_LENGTH);
        KpCrypto::md5(u8(c.input), static_cast<int>(c.input.size()), out.data(), out.length());
        EXPECT_EQ(KpCrypto::stringBin2Hex(out.data(), 16), c.hex);
        EXPECT_TRUE(out.untouchedFrom(16));
    }
}

TEST(KpCryptoDigest, Sha1MatchesFips180Examples) {
    const DigestCase cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmn"
         "hijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        // Shortened because the last input is a million characters long and would flood a failure
        // message.
        SCOPED_TRACE(c.input.substr(0, 40));
        EXPECT_EQ(KpCrypto::stringSHA1(c.input), c.hex);

        GuardedBuffer out(KpCrypto::SHA1_BUFFER_LENGTH);
        KpCrypto::sha1(u8(c.input), static_cast<int>(c.input.size()), out.data(), out.length());
        EXPECT_EQ(KpCrypto::stringBin2Hex(out.data(), 20), c.hex);
        EXPECT_TRUE(out.untouchedFrom(20));
    }
}

TEST(KpCryptoDigest, StringDigestsReadEveryByteIncludingZeros) {
    // The explicit length 3 matters: built from the literal alone, the string would end at the
    // zero byte and hold just "a".
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(KpCrypto::stringMD5(withZero), "70350f6027bce3713f6b76473084309b");
    EXPECT_EQ(KpCrypto::stringSHA1(withZero), "4a3dec2d1f8245280855c42db0ee4239f917fdb8");
}

// Unlike md5, sha1 takes a longer buffer: with 24 bytes it fills 20 and leaves the last 4 as they
// were. With 19 it writes nothing, not a shortened digest.
TEST(KpCryptoDigest, Sha1WritesOnlyIntoABufferOfAtLeastTwentyBytes) {
    GuardedBuffer shortOut(19);
    KpCrypto::sha1(u8("abc"), 3, shortOut.data(), shortOut.length());
    EXPECT_TRUE(shortOut.untouchedFrom(0));

    GuardedBuffer longOut(24);
    KpCrypto::sha1(u8("abc"), 3, longOut.data(), longOut.length());
    EXPECT_EQ(KpCrypto::stringBin2Hex(longOut.data(), 20),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_TRUE(longOut.untouchedFrom(20));
}

#ifdef NDEBUG
// With NDEBUG defined assert() compiles to nothing, so here the wrong length can show only as an
// untouched buffer. Builds without it run the death test below instead.
TEST(KpCryptoDigest, Md5LeavesATooShortBufferAlone) {
    GuardedBuffer out(15);
    KpCrypto::md5(u8("abc"), 3, out.data(), out.length());
    EXPECT_TRUE(out.untouchedFrom(0));
}
#else
TEST(KpCryptoDigestDeathTest, Md5AssertsOnTheBufferLength) {
    // The "threadsafe" style runs the test program afresh for the dying child instead of going on
    // from a plain fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuardedBuffer out(15);
    // The pattern is looked for in what the child prints to stderr, so it depends on the wording
    // of the asserted condition in md5.
    EXPECT_DEATH(KpCrypto::md5(u8("abc"), 3, out.data(), out.length()),
                 "outputLength == MD5_BUFFER_LENGTH");
}
#endif

// --- Base64 encoding -----------------------------------------------------

struct Base64Case {
    std::string bytes;
    std::string text;  // one-line form
};

// Lengths 0 to 6 pass through every remainder by 3, so no padding, one "=" and two "=" all occur.
// Both the encoding and the decoding test read this table.
const Base64Case kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(KpCryptoBase64, EncodesRfc4648VectorsInBothLayouts) {
    for (const auto& c : kRfc4648) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(KpCrypto::stringEncodeBase64(c.bytes, true), c.text);
        // The layout with line feeds ends in one even for empty input, so "" becomes "\n".
        EXPECT_EQ(KpCrypto::stringEncodeBase64(c.bytes, false), c.text + "\n");
    }
}

TEST(KpCryptoBase64, DecodesRfc4648VectorsInBothLayouts) {
    for (const auto& c : kRfc4648) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KpCrypto::stringDecodeBase64(c.text), c.bytes);
        EXPECT_EQ(KpCrypto::stringDecodeBase64(c.text + "\n"), c.bytes);
    }
}

TEST(KpCryptoBase64, BreaksLinesAfterSeventySixCharacters) {
    // "foo" encodes to "Zm9v", so nineteen of them fill one line exactly.
    const std::string line = repeat("Zm9v", 19);
    // A full line gets its line feed at once and the end of the text gets another. So 57 bytes, 19
    // groups of 3 giving 76 characters, end in two line feeds, while 58 bytes end in one after the
    // short second line.
    const struct {
        std::string bytes;
        std::string laidOut;
    } cases[] = {
        {"f", "Zg==\n"},
        {repeat("foo", 19), line + "\n\n"},                // 57 bytes
        {repeat("foo", 19) + "f", line + "\nZg==\n"},      // 58 bytes
        {repeat("foo", 38), line + "\n" + line + "\n\n"},  // two full lines
        {repeat("foo", 38) + "fo", line + "\n" + line + "\nZm8=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(KpCrypto::stringEncodeBase64(c.bytes, false), c.laidOut);
        // Both layouts must differ in line feeds alone, so the one-line form is derived from the
        // laid-out one.
        std::string oneLine = c.laidOut;
        oneLine.erase(std::remove(oneLine.begin(), oneLine.end(), '\n'), oneLine.end());
        EXPECT_EQ(KpCrypto::stringEncodeBase64(c.bytes, true), oneLine);
    }
}

TEST(KpCryptoBase64, RoundTripsEveryByteValueAndLength) {
    std::string all;
    // Counts down from 255 so that even the short prefixes hold bytes with the high bit set, which
    // are negative where char is signed.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(255 - i));
    for (size_t n = 0; n <= all.size(); ++n) {
        const std::string bytes = all.substr(0, n);
        for (bool drop : {false, true}) {
            const std::string text = KpCrypto::stringEncodeBase64(bytes, drop);
            // 257 lengths in two layouts make 514 round trips; ASSERT stops at the first bad one.
            ASSERT_EQ(KpCrypto::stringDecodeBase64(text), bytes) << n << (drop ? " drop" : "");
        }
    }
}

TEST(KpCryptoBase64, BufferEncoderCutsToOutputLengthMinusOne) {
    const std::string line = repeat("Zm9v", 19);
    const std::string fifty7 = repeat("foo", 19);
    // The laid-out text is cut to outLength - 1 characters, and only then are line feeds dropped.
    // For 58 bytes into 80, the cut at 79 covers 76 characters, one line feed and "Zg"; if the
    // line feed did not count, "Zg=" would come out.
    const struct {
        std::string bytes;
        int outLength;
        bool drop;
        std::string written;
    } cases[] = {
        {"foo", 5, false, "Zm9v"},
        {"foo", 6, false, "Zm9v\n"},
        {"foo", 6, true, "Zm9v"},
        {"foo", 20, false, "Zm9v\n"},
        {"foo", 3, false, "Zm"},
        {"foo", 1, false, ""},
        {"", 4, false, "\n"},
        {"", 4, true, ""},
        // Line feeds count toward the cut even when they are dropped.
        {fifty7, 77, true, line},
        {fifty7, 78, true, line},
        {fifty7, 79, true, line},
        {fifty7, 78, false, line + "\n"},
        {fifty7, 79, false, line + "\n\n"},
        {fifty7 + "f", 80, true, line + "Zg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " into " + std::to_string(c.outLength) +
                     (c.drop ? " drop" : ""));
        GuardedBuffer out(c.outLength);
        const int n = KpCrypto::encodeBase64(u8(c.bytes), static_cast<int>(c.bytes.size()),
                                             out.chars(), out.length(), c.drop);
        // The result is the number of characters written after the cut, without terminator. ASSERT
        // guards the prefix() call below, which relies on `n` being in range.
        ASSERT_EQ(n, static_cast<int>(c.written.size()));
        EXPECT_EQ(out.prefix(n), c.written);
        // All of the buffer behind the text is zeroed, not just one terminating byte. bin2hex
        // differs in this.
        EXPECT_TRUE(out.zeroFrom(n));
        EXPECT_TRUE(out.untouchedFrom(c.outLength));
    }
}

TEST(KpCryptoBase64, BufferFunctionsWithNoRoomWriteNothing) {
    // With length 0 there is no room even for the terminator, so the usual cut to length minus one
    // can't apply; both functions return 0 instead.
    GuardedBuffer out(0);
    EXPECT_EQ(KpCrypto::encodeBase64(u8("foo"), 3, out.chars(), 0, false), 0);
    EXPECT_EQ(KpCrypto::decodeBase64("Zm9v", out.data(), 0), 0);
    EXPECT_TRUE(out.untouchedFrom(0));
}

// --- Base64 decoding -----------------------------------------------------

TEST(KpCryptoBase64, DecoderSkipsEverythingOutsideTheAlphabet) {
    // "=" is skipped like any foreign character and does not end the text: "Z=g=" reads as "Zg"
    // and gives "f". "-" and "_" are foreign too. The literal after \xFF is split because a hex
    // escape would otherwise swallow the digit 8.
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Zm9v\nYmFy\n", "foobar"},
        {"Zm9v\r\nYmFy", "foobar"},
        {"  Zm 9v\tYm Fy  ", "foobar"},
        {"Z=g=", "f"},
        {"=Zm9v=YmE", "fooba"},
        {"*Zm9v!Y#m-F_y~", "foobar"},
        {"\xC3\xA9Zm\xFF"
         "8",
         "fo"},
        {"Zm9vY", "foo"},  // a lone trailing character carries no whole byte
        {"====\n\n", ""},
        {"", ""},
        {"AAA=", std::string(2, '\0')},
        {std::string("Zm9v\0YmFy", 9), "foobar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KpCrypto::stringDecodeBase64(c.text), c.bytes);
    }
}

TEST(KpCryptoBase64, DecodesTheLaidOutFormOfLongText) {
    std::string bytes;
    // 37 is odd, so the low byte runs through all 256 values before it repeats.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
    const std::string text = KpCrypto::stringEncodeBase64(bytes, false);
    std::string spaced;
    for (char ch : text) {
        spaced.push_back(ch);
        // Adds more skipped characters after each line feed, so groups must be assembled across
        // such gaps.
        if (ch == '\n') spaced += " \t=";
    }
    EXPECT_EQ(KpCrypto::stringDecodeBase64(spaced), bytes);
}

TEST(KpCryptoBase64, BufferDecoderCutsToOutputLengthMinusOne) {
    // Room for the terminator is kept here too: 6 bytes of output take only "fooba" of "foobar".
    // For "AAAA" the decoded bytes are zeros themselves, so only the returned count of 3 tells
    // them from the fill.
    const struct {
        const char* text;
        int outLength;
        std::string written;
    } cases[] = {
        {"Zm9vYmFy", 7, "foobar"},  {"Zm9vYmFy", 20, "foobar"}, {"Zm9vYmFy", 6, "fooba"},
        {"Zm9v\nYmFy\n", 4, "foo"}, {"Zm9vYmFy", 1, ""},        {"AAAA", 4, std::string(3, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " into " + std::to_string(c.outLength));
        GuardedBuffer out(c.outLength);
        const int n = KpCrypto::decodeBase64(c.text, out.data(), out.length());
        ASSERT_EQ(n, static_cast<int>(c.written.size()));
        EXPECT_EQ(out.prefix(n), c.written);
        EXPECT_TRUE(out.zeroFrom(n));
        EXPECT_TRUE(out.untouchedFrom(c.outLength));
    }
}

// --- Hex and UTF-8 -------------------------------------------------------

TEST(KpCryptoHex, StringBin2HexIsLowercaseHighNibbleFirst) {
    const struct {
        std::vector<int> bytes;
        const char* hex;
    } cases[] = {
        {{}, ""},
        {{0x00, 0xAB}, "00ab"},
        {{0x0F, 0xF0, 0x12, 0xFF}, "0ff012ff"},
        {{0x9C, 0xDE, 0x3A, 0x05}, "9cde3a05"},
    };
    for (const auto& c : cases) {
        const std::string bytes = bytesOf(c.bytes);
        EXPECT_EQ(KpCrypto::stringBin2Hex(u8(bytes), static_cast<int>(bytes.size())), c.hex);
    }
}

TEST(KpCryptoHex, Bin2HexReturnsTheFullSizeAndNeverWritesPastTheBuffer) {
    const std::string bytes = bytesOf({0x00, 0xAB, 0x5C});
    // The return value is always the size needed, 3 * 2 + 1 = 7 with the terminator, however
    // little fits. The cut may fall inside a byte: length 6 leaves 5 digits, "00ab5".
    const struct {
        int outLength;
        std::string written;
    } cases[] = {
        {7, "00ab5c"}, {10, "00ab5c"}, {6, "00ab5"}, {5, "00ab"}, {2, "0"}, {1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outLength);
        GuardedBuffer out(c.outLength);
        EXPECT_EQ(KpCrypto::bin2hex(u8(bytes), 3, out.chars(), out.length()), 7);
        const int n = static_cast<int>(c.written.size());
        EXPECT_EQ(out.prefix(n), c.written);
        // Only the terminator is written after the digits. With length 10, byte 6 is zero and
        // bytes 7 to 9 keep the marker, hence the smaller of the length and 7 as limit.
        EXPECT_TRUE(out.zeroFrom(n, std::min(c.outLength, 7)));
        EXPECT_TRUE(out.untouchedFrom(std::min(c.outLength, 7)));
    }
}

TEST(KpCryptoUtf8, CountsTheBytesThatBeginACharacter) {
    // The count rests on single bytes: those up to 0x7F and from 0xC0 to 0xFD count, while 0x80 to
    // 0xBF, 0xFE and 0xFF do not. Sequences are not validated, so "\xC0\xFD" gives 2 although
    // neither lead byte has its continuation.
    const struct {
        std::string text;
        int count;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"a\xC3\xA9\xE4\xB8\xAD", 3},     // a, e-acute, a three-byte CJK character
        {"\xF0\x9F\x98\x80", 1},          // four bytes
        {"\xF8\x88\x80\x80\x80", 1},      // old five-byte form
        {"\xFC\x84\x80\x80\x80\x80", 1},  // old six-byte form
        {"\xC0\xFD", 2},                  // lead bytes at both ends of the range
        {"\x80\xBF", 0},                  // lone continuation bytes
        {"\xFE\xFFx", 1},
        {"\x7F", 1},
        {std::string("a\0b", 3), 3},
    };
    for (const auto& c : cases) {
        // Traced as hex because several rows are not valid UTF-8 and would print badly.
        SCOPED_TRACE(KpCrypto::stringBin2Hex(u8(c.text), static_cast<int>(c.text.size())));
        EXPECT_EQ(KpCrypto::utf8StringLength(c.text), c.count);
    }
}

}  // namespace

#include "engine/audio/WavReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::WavReader;

void putU16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void putU32(std::string& out, unsigned long v) {
    putU16(out, static_cast<unsigned>(v & 0xffff));
    putU16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string out = id;
    putU32(out, body.size());
    out += body;
    if (pad && body.size() % 2 == 1) out.push_back('\0');
    return out;
}

struct Format {
    unsigned tag = 1;
    unsigned channels = 1;
    unsigned long rate = 44100;
    unsigned blockAlign = 2;
    unsigned bits = 16;
};

std::string fmtChunk(const Format& f, size_t size = 16) {
    std::string body;
    putU16(body, f.tag);
    putU16(body, f.channels);
    putU32(body, f.rate);
    putU32(body, f.rate * f.blockAlign);
    putU16(body, f.blockAlign);
    putU16(body, f.bits);
    body.resize(size, '\0');
    return chunk("fmt ", body);
}

// Sample data whose bytes differ, so a data pointer off by any amount shows.
std::string samples(size_t bytes) {
    std::string s;
    for (size_t i = 0; i < bytes; ++i) s.push_back(static_cast<char>(i * 7 + 1));
    return s;
}

// "RIFF" size "WAVE" and the chunks; `sizeChange` makes the declared size lie.
std::string riff(const std::string& chunks, long sizeChange = 0) {
    std::string out = "RIFF";
    putU32(out, static_cast<unsigned long>(static_cast<long>(4 + chunks.size()) + sizeChange));
    return out + "WAVE" + chunks;
}

bool parse(WavReader& reader, const std::string& bytes, std::string* error) {
    return reader.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error);
}

struct GoodCase {
    const char* what;
    std::string bytes;
    size_t dataOffset;
    size_t dataSize;
};

// Well-formed files, however their chunks are laid out, give the format and
// exactly where the data lies.
TEST(WavReader, FindsTheFormatAndTheDataOfWellFormedFiles) {
    const std::string data = samples(200);
    const std::string oddList = chunk("LIST", "abc");  // padded to 4 bytes of body
    const GoodCase cases[] = {
        {"canonical", riff(fmtChunk({}) + chunk("data", data)), 44, 200},
        {"fmt with an extension", riff(fmtChunk({}, 18) + chunk("data", data)), 46, 200},
        {"odd chunk before data, padded", riff(fmtChunk({}) + oddList + chunk("data", data)),
         44 + 12, 200},
        {"chunk before fmt",
         riff(chunk("fact", std::string(4, '\x05')) + fmtChunk({}) + chunk("data", data)), 44 + 12,
         200},
        {"bytes after the RIFF end", riff(fmtChunk({}) + chunk("data", data)) + "trailing", 44,
         200},
        {"empty data", riff(fmtChunk({}) + chunk("data", "")), 44, 0},
        {"odd data size", riff(fmtChunk({}) + chunk("data", data.substr(0, 7))), 44, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavReader reader;
        std::string error;
        ASSERT_TRUE(parse(reader, c.bytes, &error)) << error;
        EXPECT_EQ(reader.getFormatTag(), WavReader::kFormatPcm);
        EXPECT_EQ(reader.getChannelCount(), 1);
        EXPECT_EQ(reader.getSampleRate(), 44100);
        EXPECT_EQ(reader.getBitsPerSample(), 16);
        EXPECT_EQ(reader.getBlockAlign(), 2);
        ASSERT_EQ(reader.getDataSize(), c.dataSize);
        EXPECT_EQ(reader.getData(),
                  reinterpret_cast<const unsigned char*>(c.bytes.data()) + c.dataOffset);
        EXPECT_EQ(reader.getFrameCount(), c.dataSize / 2);
    }
}

struct BadCase {
    const char* what;
    std::string bytes;
    const char* reason;  // a part of the error
};

// A damaged or cut header is refused with its reason, and nothing outside
// the bytes is read (the sanitizer build checks that).
TEST(WavReader, RefusesCutAndDamagedHeadersWithAReason) {
    const std::string good = riff(fmtChunk({}) + chunk("data", samples(100)));
    const BadCase cases[] = {
        {"empty", "", "too short"},
        {"eleven bytes", good.substr(0, 11), "too short"},
        {"not RIFF", "RIFX" + good.substr(4), "not a RIFF"},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "not WAVE"},
        {"RIFF size below WAVE", riff("", -2), "size"},
        {"cut inside the data", good.substr(0, good.size() - 10), "cut short"},
        {"cut inside the fmt chunk", good.substr(0, 30), "cut short"},
        {"cut inside a chunk id", riff(fmtChunk({}) + "dat"), "inside a chunk header"},
        {"cut inside a chunk size", riff(fmtChunk({}) + "data\x01\x02"), "inside a chunk header"},
        {"RIFF size ends inside the fmt chunk",
         riff(fmtChunk({}) + chunk("data", samples(100)), 22 - 136), "\"fmt \" chunk runs past"},
        {"data size past the RIFF end", riff(fmtChunk({}) + chunk("data", samples(100)), -50),
         "\"data\" chunk runs past"},
        {"huge chunk size", riff(fmtChunk({}) + "data\xff\xff\xff\xff" + samples(8)),
         "\"data\" chunk runs past"},
        {"fmt too short", riff(chunk("fmt ", std::string(14, '\0')) + chunk("data", "ab")),
         "fmt chunk is too short"},
        {"data before fmt", riff(chunk("data", samples(10)) + fmtChunk({})), "before the fmt"},
        {"no fmt", riff(chunk("LIST", "x")), "no fmt chunk"},
        {"no data", riff(fmtChunk({}) + chunk("LIST", "xy")), "no data chunk"},
        {"unpadded odd chunk hides the data",
         riff(fmtChunk({}) + chunk("LIST", "abc", false) + chunk("data", samples(10))),
         "runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavReader reader;
        std::string error;
        // The reader keeps nothing of an earlier good parse after a bad one.
        ASSERT_TRUE(parse(reader, good, &error));
        EXPECT_FALSE(parse(reader, c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(reader.getData(), nullptr);
        EXPECT_EQ(reader.getDataSize(), 0u);
        EXPECT_FALSE(reader.isPcm16());
    }
    WavReader reader;
    EXPECT_FALSE(reader.parse(nullptr, 100, nullptr));  // no error text asked for
}

struct LayoutCase {
    const char* what;
    Format format;
    bool pcm16;
};

// Only plain 16-bit PCM, mono or stereo, with matching frames, is usable as
// it stands; every other layout is left to a converter.
TEST(WavReader, TellsSixteenBitPcmFromEverythingElse) {
    const LayoutCase cases[] = {
        {"16-bit mono", {1, 1, 44100, 2, 16}, true},
        {"16-bit stereo", {1, 2, 22050, 4, 16}, true},
        {"8-bit", {1, 1, 44100, 1, 8}, false},
        {"24-bit", {1, 1, 44100, 3, 24}, false},
        {"float", {3, 1, 44100, 4, 32}, false},
        {"extensible", {0xfffe, 2, 44100, 4, 16}, false},
        {"three channels", {1, 3, 44100, 6, 16}, false},
        {"no channels", {1, 0, 44100, 0, 16}, false},
        {"block align off", {1, 2, 44100, 2, 16}, false},
        {"rate 0", {1, 1, 0, 2, 16}, false},
        {"rate beyond int", {1, 1, 0x80000000ul, 2, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavReader reader;
        std::string error;
        ASSERT_TRUE(parse(reader, riff(fmtChunk(c.format) + chunk("data", samples(24))), &error))
            << error;
        EXPECT_EQ(reader.isPcm16(), c.pcm16);
        EXPECT_EQ(reader.getFormatTag(), c.format.tag);
        EXPECT_EQ(reader.getChannelCount(), static_cast<int>(c.format.channels));
        EXPECT_EQ(reader.getBitsPerSample(), static_cast<int>(c.format.bits));
    }
}

}  // namespace

namespace {

// From the first bytes of a file only, the reader says it needs more or
// answers exactly as from the whole file: the same verdict, reason, format
// and data offset. It never reads past the bytes it was given (each prefix
// sits in a buffer of its own length, which the sanitizer build checks).
TEST(WavReader, FromTheFirstBytesAnswersAsFromTheWholeFileOrAsksForMore) {
    const std::string files[] = {
        riff(fmtChunk({}) + chunk("data", samples(60))),
        riff(chunk("LIST", samples(41)) + fmtChunk({2, 2, 22050, 4, 16}, 18) +
             chunk("data", samples(64))),
        riff(fmtChunk({}) + chunk("data", samples(60))).substr(0, 50),  // cut
        riff(chunk("data", samples(10)) + fmtChunk({})),
        riff(fmtChunk({}) + "data\xff\xff\xff\xff" + samples(8)),
        riff(fmtChunk({}) + chunk("LIST", "xy")),
        "RIFX" + riff(fmtChunk({})).substr(4),
    };
    for (const auto& file : files) {
        const auto* whole = reinterpret_cast<const unsigned char*>(file.data());
        WavReader full;
        std::string fullError;
        const bool fullOk = full.parse(whole, file.size(), &fullError);
        bool completeBefore = false;
        for (size_t available = 0; available <= file.size(); ++available) {
            SCOPED_TRACE(testing::Message()
                         << "the first " << available << " of " << file.size() << " bytes");
            std::vector<unsigned char> head(whole, whole + available);
            WavReader reader;
            std::string error;
            bool complete = false;
            const bool ok =
                reader.parseHead(head.data(), available, file.size(), &error, &complete);
            if (!complete) {
                EXPECT_FALSE(completeBefore) << "more bytes never make the header unfinished";
                EXPECT_FALSE(ok);
                EXPECT_FALSE(reader.isPcm16());
                continue;
            }
            completeBefore = true;
            ASSERT_EQ(ok, fullOk) << error;
            EXPECT_EQ(error, fullError);
            EXPECT_EQ(reader.getDataOffset(), full.getDataOffset());
            EXPECT_EQ(reader.getDataSize(), full.getDataSize());
            EXPECT_EQ(reader.getSampleRate(), full.getSampleRate());
            EXPECT_EQ(reader.getChannelCount(), full.getChannelCount());
            EXPECT_EQ(reader.isPcm16(), full.isPcm16());
            // The samples' address is given only where they lie in the bytes.
            EXPECT_EQ(reader.getData() != nullptr, ok && full.getDataOffset() <= available);
        }
        EXPECT_TRUE(completeBefore) << "the whole file is always enough";
    }
}

}  // namespace

/*
 * Checks how a sound buffer takes interleaved 16-bit samples, either by owning a vector or by
 * viewing them inside a mapped file. Both routes accept only whole mono or stereo frames at a
 * positive rate, and a refused load leaves the buffer empty even if it held samples before. A view
 * must also lie inside its file at an even offset. Moving a buffer hands over the samples without
 * copying them, and the source ends up empty.
 */
#include "engine/audio/SoundBuffer.h"

#include "engine/platform/MappedFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SoundBuffer, AcceptsOnlyWholeMonoOrStereoFrames) {
    engine::SoundBuffer b;
    ASSERT_TRUE(b.loadFromSamples({1, 2, 3, 4}, 2, 22050));
    EXPECT_EQ(b.getFrameCount(), 2u);
    EXPECT_EQ(b.getChannelCount(), 2);
    EXPECT_DOUBLE_EQ(b.getDuration(), 2.0 / 22050);

    struct Bad {
        std::vector<int16_t> samples;
        int channels;
        int rate;
    };
    // Three samples in three channels make a whole frame, so only the limit of two channels
    // refuses that entry. Zero channels must be caught before any division by the channel count.
    const Bad bad[] = {{{1, 2, 3}, 2, 44100},
                       {{1, 2, 3}, 3, 44100},
                       {{1, 2}, 0, 44100},
                       {{1, 2}, 1, 0},
                       {{1, 2}, 1, -8000}};
    for (const auto& c : bad) {
        engine::SoundBuffer loaded;
        // Loaded with good samples first, so an empty buffer afterwards shows that the failed load
        // cleared it.
        ASSERT_TRUE(loaded.loadFromSamples({5, 6}, 1, 44100));
        EXPECT_FALSE(loaded.loadFromSamples(c.samples, c.channels, c.rate))
            << c.samples.size() << " samples, " << c.channels << " channels, " << c.rate;
        EXPECT_TRUE(loaded.isEmpty());
    }
}

// A file of `header` filler bytes followed by the samples, little-endian.
std::string fileWith(std::size_t header, const std::vector<int16_t>& samples) {
    std::string bytes(header, 'h');
    for (int16_t v : samples) {
        // Made unsigned so the shift below gives the plain high byte: -2 becomes 0xfffe and is
        // written as fe, ff.
        const auto u = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<char>(u & 0xff));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// A fresh file each time, so no buffer still mapping one sees it rewritten.
engine::MappedFile mapped(const testsupport::TempFolder& folder, const std::string& contents) {
    static int serial = 0;
    const std::string name = "clip" + std::to_string(++serial) + ".raw";
    folder.write(name, contents);
    engine::MappedFile file;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.open(folder.path() + "/" + name, nullptr));
    return file;
}

TEST(SoundBuffer, AMappedViewReadsTheSamplesWhereTheyLie) {
    testsupport::TempFolder folder;
    const std::vector<int16_t> samples = {1, -2, 300, -32768, 32767, 0};
    engine::MappedFile file = mapped(folder, fileWith(44, samples));
    // Taken before the file is moved into the buffer, so the checks below show that the mapping
    // itself moved and was not copied or mapped again.
    const unsigned char* start = file.getData();

    engine::SoundBuffer b;
    // The offset is in bytes but the count is in samples: 6 samples in 2 channels make 3 frames.
    ASSERT_TRUE(b.viewMapped(std::move(file), 44, samples.size(), 2, 22050));
    EXPECT_TRUE(b.isMapped());
    EXPECT_EQ(static_cast<const void*>(b.getData()), static_cast<const void*>(start + 44));
    EXPECT_EQ(b.getSampleCount(), samples.size());
    EXPECT_EQ(b.getSamples(), samples);
    EXPECT_EQ(b.getFrameCount(), 3u);
    EXPECT_EQ(b.getChannelCount(), 2);
    EXPECT_EQ(b.getSampleRate(), 22050);
    EXPECT_DOUBLE_EQ(b.getDuration(), 3.0 / 22050);

    // Moved, the samples stay where they are and the source is empty.
    engine::SoundBuffer moved(std::move(b));
    EXPECT_TRUE(moved.isMapped());
    EXPECT_EQ(static_cast<const void*>(moved.getData()), static_cast<const void*>(start + 44));
    EXPECT_EQ(moved.getSamples(), samples);
    EXPECT_TRUE(b.isEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_FALSE(b.isMapped());

    // Loading owned samples lets the mapping go.
    ASSERT_TRUE(moved.loadFromSamples({7, 8}, 1, 44100));
    EXPECT_FALSE(moved.isMapped());
    EXPECT_EQ(moved.getSamples(), (std::vector<int16_t>{7, 8}));
}

TEST(SoundBuffer, OwnedSamplesSurviveAMove) {
    engine::SoundBuffer b;
    ASSERT_TRUE(b.loadFromSamples({4, 5, 6}, 1, 8000));
    // Finding the same address after the move shows that the samples were not copied. This test
    // covers move assignment, the one above move construction.
    const int16_t* data = b.getData();
    engine::SoundBuffer moved;
    moved = std::move(b);
    EXPECT_EQ(moved.getData(), data);
    EXPECT_EQ(moved.getSamples(), (std::vector<int16_t>{4, 5, 6}));
    EXPECT_FALSE(moved.isMapped());
    EXPECT_TRUE(b.isEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(b.getSampleCount(), 0u);
}

TEST(SoundBuffer, AMappedViewMustLieWhollyInsideTheFileInWholeAlignedFrames) {
    // Each entry breaks one rule. Five samples from byte 10 end at byte 20, past the 18 there are.
    // With a 64-bit size_t the huge count doubles to 2^64 - 2, and adding 10 wraps to 8, which
    // would pass a simple end check, so the bound has to be tested without that overflow.
    struct Bad {
        const char* why;
        std::size_t offset;
        std::size_t count;
        int channels;
        int rate;
    };
    // The file: 10 header bytes and 4 samples, 18 bytes in all.
    const Bad bad[] = {
        {"odd offset", 11, 2, 1, 44100},
        {"one sample past the end", 10, 5, 1, 44100},
        {"offset past the end", 20, 0, 1, 44100},
        {"huge count", 10, static_cast<std::size_t>(-1) / 2, 1, 44100},
        {"partial frame", 10, 3, 2, 44100},
        {"three channels", 10, 3, 3, 44100},
        {"no rate", 10, 4, 1, 0},
    };
    testsupport::TempFolder folder;
    for (const auto& c : bad) {
        SCOPED_TRACE(c.why);
        engine::SoundBuffer b;
        ASSERT_TRUE(b.loadFromSamples({5, 6}, 1, 44100));
        EXPECT_FALSE(b.viewMapped(mapped(folder, fileWith(10, {1, 2, 3, 4})), c.offset, c.count,
                                  c.channels, c.rate));
        EXPECT_TRUE(b.isEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state
        EXPECT_FALSE(b.isMapped());
        EXPECT_EQ(b.getData(), nullptr);
    }

    engine::SoundBuffer unopened;
    // Even a view of no samples at offset 0 is refused when no file is open.
    EXPECT_FALSE(unopened.viewMapped(engine::MappedFile(), 0, 0, 1, 44100));
    EXPECT_TRUE(unopened.isEmpty());

    // The last whole sample fits exactly.
    engine::SoundBuffer exact;
    // Ends exactly at the file's last byte: 10 + 4 * 2 = 18.
    ASSERT_TRUE(exact.viewMapped(mapped(folder, fileWith(10, {1, 2, 3, 4})), 10, 4, 2, 44100));
    EXPECT_EQ(exact.getSamples(), (std::vector<int16_t>{1, 2, 3, 4}));
}

}  // namespace

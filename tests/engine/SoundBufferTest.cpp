#include "engine/SoundBuffer.h"

#include <gtest/gtest.h>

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
    const Bad bad[] = {{{1, 2, 3}, 2, 44100},
                       {{1, 2, 3}, 3, 44100},
                       {{1, 2}, 0, 44100},
                       {{1, 2}, 1, 0},
                       {{1, 2}, 1, -8000}};
    for (const auto& c : bad) {
        engine::SoundBuffer loaded;
        ASSERT_TRUE(loaded.loadFromSamples({5, 6}, 1, 44100));
        EXPECT_FALSE(loaded.loadFromSamples(c.samples, c.channels, c.rate))
            << c.samples.size() << " samples, " << c.channels << " channels, " << c.rate;
        EXPECT_TRUE(loaded.isEmpty());
    }
}

}  // namespace

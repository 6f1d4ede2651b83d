#include "engine/Mixer.h"
#include "engine/SoundBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::Mixer;
using engine::SoundBuffer;

std::shared_ptr<const SoundBuffer> makeBuffer(std::vector<int16_t> samples, int channels = 1,
                                              int rate = 44100) {
    auto b = std::make_shared<SoundBuffer>();
    EXPECT_TRUE(b->loadFromSamples(std::move(samples), channels, rate));
    return b;
}

std::shared_ptr<const SoundBuffer> constant(int value, int frames, int rate = 44100) {
    return makeBuffer(
        std::vector<int16_t>(static_cast<size_t>(frames), static_cast<int16_t>(value)), 1, rate);
}

// s[i] = i * 10: linear interpolation reproduces any fractional position exactly.
std::shared_ptr<const SoundBuffer> ramp(int frames, int rate = 44100) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(i * 10));
    return makeBuffer(std::move(s), 1, rate);
}

std::vector<int16_t> mix(Mixer& m, size_t frames) {
    std::vector<int16_t> out(frames * Mixer::kChannels, -1);
    m.mix(out.data(), frames);
    return out;
}

struct GainPanCase {
    float gain;
    float pan;
    int left;
    int right;
};

TEST(Mixer, GainAndPanSetEachChannel) {
    const GainPanCase cases[] = {
        {1.0f, 0.0f, 8000, 8000}, {0.5f, 0.0f, 4000, 4000}, {1.0f, -1.0f, 8000, 0},
        {1.0f, 1.0f, 0, 8000},    {1.0f, 0.5f, 4000, 8000}, {1.0f, -0.25f, 8000, 6000},
        {0.5f, 0.5f, 2000, 4000}, {1.0f, 7.0f, 0, 8000},    {0.0f, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " pan " << c.pan);
        Mixer m(44100);
        m.play(1, constant(8000, 16), false, 1.0f, c.pan, c.gain);
        auto out = mix(m, 4);
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
        EXPECT_EQ(out[6], c.left);
        EXPECT_EQ(out[7], c.right);
    }
}

TEST(Mixer, SumsVoicesAndKeepsStereoChannelsApart) {
    Mixer m(44100);
    m.play(1, constant(8000, 8), false, 1.0f, 0.0f, 1.0f);
    m.play(2, constant(-3000, 8), false, 1.0f, 0.0f, 1.0f);
    m.play(3, makeBuffer({1000, -2000, 1000, -2000}, 2), false, 1.0f, 0.0f, 1.0f);
    auto out = mix(m, 4);
    EXPECT_EQ(out[0], 8000 - 3000 + 1000);
    EXPECT_EQ(out[1], 8000 - 3000 - 2000);
    EXPECT_EQ(out[2], 6000);
    EXPECT_EQ(out[3], 3000);
    // The stereo voice (2 frames) has ended; the mono ones go on.
    EXPECT_EQ(out[4], 5000);
    EXPECT_EQ(out[5], 5000);
}

TEST(Mixer, LoudSumsSaturateInsteadOfWrapping) {
    Mixer m(44100);
    for (unsigned id = 1; id <= 3; ++id) m.play(id, constant(20000, 4), false, 1.0f, -1.0f, 1.0f);
    m.play(4, constant(-30000, 4), false, 1.0f, 1.0f, 1.0f);
    m.play(5, constant(-30000, 4), false, 1.0f, 1.0f, 1.0f);
    auto out = mix(m, 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
}

struct RateCase {
    int bufferRate;
    int mixerRate;
    float pitch;
};

TEST(Mixer, ResamplesForPitchAndRate) {
    const RateCase cases[] = {
        {44100, 44100, 1.0f}, {44100, 44100, 2.0f}, {44100, 44100, 0.5f}, {22050, 44100, 1.0f},
        {48000, 44100, 1.0f}, {44100, 48000, 1.0f}, {22050, 48000, 1.5f}, {44100, 44100, 0.75f},
    };
    const int frames = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bufferRate << " -> " << c.mixerRate << " pitch " << c.pitch);
        Mixer m(c.mixerRate);
        m.play(1, ramp(frames, c.bufferRate), false, c.pitch, 0.0f, 1.0f);
        const double step = c.pitch * static_cast<double>(c.bufferRate) / c.mixerRate;
        const auto expectedLength = static_cast<size_t>(std::ceil(frames / step - 1e-9));
        EXPECT_EQ(m.framesUntilOneShotsEnd(), expectedLength);
        auto out = mix(m, expectedLength + 10);
        for (size_t k = 0; k < expectedLength; ++k) {
            double position = k * step;
            if (position > frames - 1) break;  // past the last frame the value is held
            ASSERT_NEAR(out[2 * k], position * 10, 1.0) << "frame " << k;
            ASSERT_EQ(out[2 * k], out[2 * k + 1]);
        }
        for (size_t k = expectedLength; k < expectedLength + 10; ++k) {
            ASSERT_EQ(out[2 * k], 0) << "frame " << k << " after the end";
        }
        EXPECT_EQ(m.getVoiceCount(), 0u);
    }
}

TEST(Mixer, LoopRepeatsUntilStopped) {
    Mixer m(44100);
    m.play(9, ramp(100), true, 1.0f, 0.0f, 1.0f);
    auto out = mix(m, 250);
    for (size_t k = 0; k < 250; ++k) ASSERT_EQ(out[2 * k], static_cast<int>(k % 100) * 10) << k;
    EXPECT_EQ(m.framesUntilOneShotsEnd(), 0u);  // a loop never ends by itself
    m.stop(8);                                  // another id: no effect
    out = mix(m, 10);
    EXPECT_EQ(out[0], 500);
    m.stop(9);
    out = mix(m, 10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(m.getVoiceCount(), 0u);
}

TEST(Mixer, PauseHoldsPlayingVoicesOnlyAndResumeContinues) {
    Mixer m(44100);
    m.play(1, ramp(100), false, 1.0f, 0.0f, 1.0f);
    auto out = mix(m, 30);
    EXPECT_EQ(out[2 * 29], 290);
    m.pauseAll();
    m.play(2, constant(7, 5), false, 1.0f, 0.0f, 1.0f);  // started while paused: plays
    out = mix(m, 10);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2 * 5], 0);
    EXPECT_EQ(m.getVoiceCount(), 1u);
    m.resumeAll();
    out = mix(m, 2);
    EXPECT_EQ(out[0], 300);  // where it stopped
    EXPECT_EQ(out[2], 310);
}

TEST(Mixer, VolumeScalesEverythingAndIsClamped) {
    const std::pair<float, int> cases[] = {{0.5f, 5000}, {2.0f, 10000}, {-1.0f, 0}, {0.25f, 2500}};
    for (const auto& [volume, expected] : cases) {
        Mixer m(44100);
        m.setVolume(volume);
        m.play(1, constant(10000, 4), false, 1.0f, 0.0f, 1.0f);
        auto out = mix(m, 1);
        EXPECT_EQ(out[0], expected) << "volume " << volume;
    }
}

TEST(Mixer, StopAllEndsEveryVoice) {
    Mixer m(44100);
    m.play(1, constant(100, 50), true, 1.0f, 0.0f, 1.0f);
    m.play(2, constant(100, 50), false, 1.0f, 0.0f, 1.0f);
    mix(m, 1);
    EXPECT_EQ(m.getVoiceCount(), 2u);
    m.stopAll();
    auto out = mix(m, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(m.getVoiceCount(), 0u);
}

TEST(Mixer, CommandsFromAnotherThreadAreNeitherLostNorTorn) {
    Mixer m(44100);
    std::atomic<bool> done{false};
    std::thread puller([&] {
        std::vector<int16_t> out(256 * Mixer::kChannels);
        while (!done.load()) m.mix(out.data(), 256);
    });
    auto tone = constant(1000, 64);
    for (unsigned id = 1; id <= 2000; ++id) {
        m.play(id, tone, true, 1.0f + (id % 3) * 0.25f, 0.0f, 1.0f);
        if (id % 2 == 0) m.stop(id);
    }
    for (unsigned id = 1; id <= 2000; id += 2) m.stop(id);
    done = true;
    puller.join();
    mix(m, 1);
    EXPECT_EQ(m.getVoiceCount(), 0u);
}

}  // namespace

/*
 * Checks the samples a `Mixer` produces, voice by voice and summed, against values worked out in
 * the tests. Most tests build a `SoundBuffer` from known samples, start it with `play` under an
 * id, and pull interleaved stereo frames with the `mix` helper, so frame k is at `out[2 * k]`
 * (left) and `out[2 * k + 1]` (right). Voices move on only as frames are pulled, which lets a test
 * pause, stop or add voices at an exact frame. Others run commands against a second thread that is
 * pulling, and compare clips mapped from files with copied ones.
 */
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/platform/MappedFile.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Mixer;
using engine::SoundBuffer;

std::shared_ptr<const SoundBuffer> makeBuffer(std::vector<int16_t> samples, int channels = 1,
                                              int rate = 44100) {
    auto b = std::make_shared<SoundBuffer>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(b->loadFromSamples(std::move(samples), channels, rate));
    return b;
}

std::shared_ptr<const SoundBuffer> constant(int value, int frames, int rate = 44100) {
    // Every frame is the same, so the output depends on gain, pan and volume but not on the
    // position read. `value` must fit in 16 bits.
    return makeBuffer(
        std::vector<int16_t>(static_cast<size_t>(frames), static_cast<int16_t>(value)), 1, rate);
}

// s[i] = i * 10: linear interpolation reproduces any fractional position exactly.
std::shared_ptr<const SoundBuffer> ramp(int frames, int rate = 44100) {
    std::vector<int16_t> s;
    // Up to 3277 frames fit in 16 bits, the last one being 3276 * 10 = 32760; a longer ramp would
    // wrap to negative values.
    for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(i * 10));
    return makeBuffer(std::move(s), 1, rate);
}

std::vector<int16_t> mix(Mixer& m, size_t frames) {
    // Prefilled with -1, so a sample the mixer leaves unwritten does not pass for silence.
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
    // The source is 8000. Pan lowers only the side it moves away from: 0.5 halves the left to
    // 4000, and -0.25 leaves 0.75 of the right, 6000. A pan of 7 acts as 1.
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
        // Indices 6 and 7 are the last of the four frames, so the gains must hold through the
        // whole pull.
        EXPECT_EQ(out[6], c.left);
        EXPECT_EQ(out[7], c.right);
    }
}

TEST(Mixer, SumsVoicesAndKeepsStereoChannelsApart) {
    Mixer m(44100);
    m.play(1, constant(8000, 8), false, 1.0f, 0.0f, 1.0f);
    m.play(2, constant(-3000, 8), false, 1.0f, 0.0f, 1.0f);
    // Four samples in two channels make two frames, each with 1000 on the left and -2000 on the
    // right. The mono voices go to both sides.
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
    // Hard left and hard right keep the two sums apart: 3 * 20000 = 60000 on the left and 2 *
    // -30000 = -60000 on the right. Wrapped to 16 bits they would come out as -5536 and 5536.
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
        // Source frames passed per output frame. From 22050 to 44100 at pitch 1 it is 0.5, so 1000
        // frames last 2000; from 48000 to 44100 it is about 1.088, so they last 918.75, rounded up
        // to 919.
        const double step = c.pitch * static_cast<double>(c.bufferRate) / c.mixerRate;
        // The small subtraction keeps floating-point noise in an exact quotient from adding a
        // frame.
        const auto expectedLength = static_cast<size_t>(std::ceil(frames / step - 1e-9));
        EXPECT_EQ(m.framesUntilOneShotsEnd(), expectedLength);
        auto out = mix(m, expectedLength + 10);
        for (size_t k = 0; k < expectedLength; ++k) {
            double position = k * step;
            if (position > frames - 1) break;  // past the last frame the value is held
            // The ramp rises by 10 per source frame, so the expected value is the fractional
            // position times 10; the tolerance of 1 leaves room for rounding.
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
    // The ramp starts over at frame 100 with no gap or repeated frame: frame 99 gives 990 and
    // frame 100 gives 0.
    for (size_t k = 0; k < 250; ++k) ASSERT_EQ(out[2 * k], static_cast<int>(k % 100) * 10) << k;
    EXPECT_EQ(m.framesUntilOneShotsEnd(), 0u);  // a loop never ends by itself
    m.stop(8);                                  // another id: no effect
    out = mix(m, 10);
    // 250 frames were pulled before, and 250 % 100 = 50, so the loop goes on at 50 * 10.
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
    // Voice 2 has five frames, so from frame 5 on there is silence; the held voice 1 adds nothing.
    EXPECT_EQ(out[2 * 5], 0);
    // The voice left is the paused one, which still counts; voice 2 has ended and is gone.
    EXPECT_EQ(m.getVoiceCount(), 1u);
    m.resumeAll();
    out = mix(m, 2);
    EXPECT_EQ(out[0], 300);  // where it stopped
    EXPECT_EQ(out[2], 310);
}

TEST(Mixer, VolumeScalesEverythingAndIsClamped) {
    // Volume is held between 0 and 1: 2.0 leaves 10000 as it is and -1.0 gives silence, not an
    // inverted signal.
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
    // Starts both the loop and the one-shot, so `stopAll` has to end voices that are in the middle
    // of their buffers.
    mix(m, 1);
    EXPECT_EQ(m.getVoiceCount(), 2u);
    m.stopAll();
    auto out = mix(m, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(m.getVoiceCount(), 0u);
}

// Deterministic noise, so a sample read from the wrong frame or channel shows.
std::vector<int16_t> noise(size_t count, uint32_t seed) {
    std::vector<int16_t> s;
    for (size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on every
        // platform. The samples come from the upper 16 bits because the low bits of such a
        // generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        s.push_back(static_cast<int16_t>(seed >> 16));
    }
    return s;
}

int16_t expectedSample(float value) {
    // Rounds first and clamps after, while the value is still a `long`: 60000 becomes 32767.
    // `lrint` takes halves to the even neighbour in the default rounding mode, so 2.5 gives 2.
    return static_cast<int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
}

struct UnitStepCase {
    const char* what;
    int channels;
    int frames;  // of the buffer
    bool loop;
    float gain;
    float pan;
    float volume;
    // A second voice alongside: none, one of zeros at the same rate, or one
    // of zeros at another pitch (which takes the interpolating path).
    enum Companion { None, Silent, SilentPitched } companion;
};

// A voice at the output's rate and pitch 1 is read sample for sample; the
// result must be what the interpolating mix gives at a whole-frame position:
// round(sample * gain * volume), clamped, and nothing after a one-shot ends.
TEST(Mixer, UnitStepVoicesGiveTheExactSamples) {
    const UnitStepCase cases[] = {
        {"mono as is", 1, 3000, false, 1.0f, 0.0f, 1.0f, UnitStepCase::None},
        {"stereo as is", 2, 3000, false, 1.0f, 0.0f, 1.0f, UnitStepCase::None},
        {"mono at a lower volume", 1, 1000, false, 1.0f, 0.0f, 0.5f, UnitStepCase::None},
        {"mono gain and pan", 1, 1500, false, 0.7f, -0.3f, 1.0f, UnitStepCase::None},
        {"stereo gain, pan, volume", 2, 1500, false, 1.3f, 0.4f, 0.6f, UnitStepCase::None},
        {"mono loud saturates", 1, 800, false, 3.0f, 0.0f, 1.0f, UnitStepCase::None},
        {"mono loop across chunks", 1, 700, true, 1.0f, 0.0f, 1.0f, UnitStepCase::None},
        {"stereo loop with gain", 2, 333, true, 0.5f, 0.0f, 0.9f, UnitStepCase::None},
        {"mono with a silent voice", 1, 3000, false, 0.7f, 0.2f, 0.8f, UnitStepCase::Silent},
        {"stereo with a silent voice", 2, 2100, true, 1.0f, 0.0f, 1.0f, UnitStepCase::Silent},
        {"mono with a pitched voice", 1, 1200, false, 1.0f, 0.0f, 1.0f,
         UnitStepCase::SilentPitched},
        {"stereo with a pitched voice", 2, 900, true, 0.8f, -1.0f, 1.0f,
         UnitStepCase::SilentPitched},
    };
    const size_t mixed = 2600;  // more than two internal chunks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The seed depends on the frame count, so cases of different lengths get different noise.
        const auto samples = noise(static_cast<size_t>(c.frames) * c.channels, 7u + c.frames);
        Mixer m(44100);
        m.setVolume(c.volume);
        m.play(1, makeBuffer(samples, c.channels), c.loop, 1.0f, c.pan, c.gain);
        if (c.companion != UnitStepCase::None) {
            const float pitch = c.companion == UnitStepCase::Silent ? 1.0f : 1.37f;
            // Zeros leave the expected sum unchanged while the mixer has a second voice to handle.
            // Even at pitch 1.37 the 5000 frames last about 3650 output frames, longer than the
            // 2600 pulled.
            m.play(2, constant(0, 5000), false, pitch, 0.0f, 1.0f);
        }
        // Uneven pulls, so the runs start and end at odd places.
        std::vector<int16_t> out;
        for (size_t pulled = 0; pulled < mixed;) {
            // Gives pulls of 1, 8, 64, 512, 1096 and 919 frames. The leading 1 makes each round
            // advance, and the minimum stops the total at exactly 2600.
            const size_t n = std::min<size_t>(mixed - pulled, 1 + (pulled * 7) % 1500);
            auto part = mix(m, n);
            out.insert(out.end(), part.begin(), part.end());
            pulled += n;
        }
        // Pan takes away from one side and never adds to the other: gain 1.3 with pan 0.4 gives
        // 1.3 * 0.6 = 0.78 on the left and 1.3 on the right.
        const float gl = c.gain * (c.pan > 0.0f ? 1.0f - c.pan : 1.0f);
        const float gr = c.gain * (c.pan < 0.0f ? 1.0f + c.pan : 1.0f);
        for (size_t k = 0; k < mixed; ++k) {
            int16_t left = 0;
            int16_t right = 0;
            // A loop wraps around to its first frame; a one-shot shorter than the pull is expected
            // to give zeros after its last frame.
            if (c.loop || k < static_cast<size_t>(c.frames)) {
                const size_t i = k % static_cast<size_t>(c.frames);
                const float l = samples[i * c.channels];
                // For mono the added offset is 0, so both sides come from the same sample; for
                // stereo it picks the second one of the frame.
                const float r = samples[i * c.channels + (c.channels - 1)];
                left = expectedSample(l * gl * c.volume);
                right = expectedSample(r * gr * c.volume);
            }
            ASSERT_EQ(out[2 * k], left) << "frame " << k;
            ASSERT_EQ(out[2 * k + 1], right) << "frame " << k;
        }
    }
}

TEST(Mixer, SilenceOverwritesEverySample) {
    Mixer idle(44100);
    auto out = mix(idle, 2500);  // prefilled with -1
    for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], 0) << k;

    Mixer paused(44100);
    paused.play(1, constant(5000, 4000), false, 1.0f, 0.0f, 1.0f);
    // Pitch 0.5 beside pitch 1 puts both a resampled voice and a sample-for-sample voice on hold.
    paused.play(2, constant(5000, 4000), false, 0.5f, 0.0f, 1.0f);
    mix(paused, 10);
    paused.pauseAll();
    out = mix(paused, 2500);
    for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], 0) << k;
    EXPECT_EQ(paused.getVoiceCount(), 2u);

    Mixer ending(44100);
    ending.play(1, constant(5000, 100), false, 1.0f, 0.0f, 1.0f);
    out = mix(ending, 2500);
    // `k` counts samples, not frames: 100 frames of the voice fill 200 samples, and the rest of
    // the same pull must be zeros.
    for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], k < 200 ? 5000 : 0) << k;
    EXPECT_EQ(ending.getVoiceCount(), 0u);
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
        // The ids share one buffer and take pitches 1, 1.25 and 1.5 in turn. All of them loop, so
        // none ends by itself and a single lost `stop` would show in the final voice count.
        m.play(id, tone, true, 1.0f + (id % 3) * 0.25f, 0.0f, 1.0f);
        if (id % 2 == 0) m.stop(id);
    }
    // The even ids were stopped right after they started; the odd ones have piled up until here,
    // so the puller mixes many voices at once.
    for (unsigned id = 1; id <= 2000; id += 2) m.stop(id);
    // Must be set before the join, which would otherwise wait for a loop that never ends.
    done = true;
    puller.join();
    // The puller may leave its loop without mixing after the last `stop`, so one more mix runs
    // before the voices are counted.
    mix(m, 1);
    EXPECT_EQ(m.getVoiceCount(), 0u);
}

// A phrase mixed from clips mapped from their files and from the same clips
// copied out of the files' bytes: every output sample the same, at the
// output's own rate and through the resampler, with pitch, pan, loops,
// overlaps and a stop.
TEST(Mixer, MappedAndCopiedClipsRenderTheSameSamples) {
    std::vector<double> speech;
    for (int i = 0; i < 3000; ++i)
        speech.push_back(0.8 * std::sin(i * 0.05) * std::cos(i * 0.0031));
    std::vector<double> stereo;
    // Even samples are the left channel and odd ones the right, each with its own frequency, so
    // swapped or shifted channels would show.
    for (int i = 0; i < 2400; ++i) stereo.push_back(0.6 * std::sin(i * (i % 2 ? 0.11 : 0.07)));
    const std::string files[] = {
        testsupport::TestWav::encode(16, 1, 44100, speech),
        testsupport::TestWav::encode(16, 2, 44100, stereo),
        testsupport::TestWav::constant16(1, 44100, 500, -20000),
    };

    testsupport::TempFolder folder;
    engine::SdlWavDecoder decoder;
    std::vector<std::shared_ptr<const SoundBuffer>> mapped;
    std::vector<std::shared_ptr<const SoundBuffer>> copied;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::string path = folder.path() + "/clip" + std::to_string(i) + ".wav";
        folder.write("clip" + std::to_string(i) + ".wav", files[i]);
        engine::MappedFile file;
        ASSERT_TRUE(file.open(path, nullptr));
        auto view = std::make_shared<SoundBuffer>();
        auto copy = std::make_shared<SoundBuffer>();
        std::string error;
        // The mapping is moved into the decoder's call, so `view` has to keep the samples readable
        // after `file` goes out of scope at the end of this round.
        ASSERT_TRUE(decoder.decodeMapped(std::move(file), 44100, view.get(), &error)) << error;
        ASSERT_TRUE(view->isMapped());
        const std::vector<unsigned char> bytes(files[i].begin(), files[i].end());
        ASSERT_TRUE(decoder.decode(bytes, 44100, copy.get(), &error)) << error;
        // Together with the check on `view`, this makes sure the two kinds of storage are
        // compared, not a copy with a copy.
        ASSERT_FALSE(copy->isMapped());
        mapped.push_back(view);
        copied.push_back(copy);
    }

    // Plays one fixed script for whichever clips it is given, so a difference between two results
    // at the same rate can come only from how the clips are stored.
    auto render = [](int rate, const std::vector<std::shared_ptr<const SoundBuffer>>& clips) {
        Mixer m(rate);
        std::vector<int16_t> out;
        auto pull = [&](std::size_t frames) {
            auto part = mix(m, frames);
            out.insert(out.end(), part.begin(), part.end());
        };
        m.play(1, clips[0], false, 1.0f, 0.0f, 1.0f);
        pull(700);
        m.play(2, clips[1], false, 1.0f, -0.4f, 0.8f);
        m.play(3, clips[2], true, 1.0f, 0.3f, 0.5f);
        pull(511);
        m.play(4, clips[0], false, 1.37f, 0.9f, 1.2f);
        pull(900);
        m.stop(3);
        m.play(5, clips[1], false, 0.61f, 0.0f, 1.0f);
        // The loop was stopped above, so the one-shots left decide the length; the 5 extra frames
        // take in the silence after them.
        pull(m.framesUntilOneShotsEnd() + 5);
        return out;
    };
    // The clips are at 44100, so the first rate reads the pitch 1 voices sample for sample, and
    // the other two send them through the resampler.
    for (int rate : {44100, 48000, 22050}) {
        SCOPED_TRACE(rate);
        const auto fromMapped = render(rate, mapped);
        const auto fromCopies = render(rate, copied);
        // The fixed pulls alone give 700 + 511 + 900 = 2111 frames, or 4222 samples.
        ASSERT_GT(fromMapped.size(), 4000u);
        // Two silent results would be equal too, so at least one sample must differ from 0.
        EXPECT_NE(std::count(fromMapped.begin(), fromMapped.end(), 0),
                  static_cast<long>(fromMapped.size()));
        EXPECT_EQ(fromMapped, fromCopies);
    }
}

}  // namespace

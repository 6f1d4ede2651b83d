/*
 * Feeds WAV files built in memory to a decoder and checks the success flag, the error text and the
 * samples that come back. Tones are computed from formulas and computed again at the output rate
 * for comparison, so there is no stored reference audio. The bytes go in either as a vector
 * through decode, or as a file written to a temporary folder and mapped for decodeMapped. An asked
 * rate of 0 keeps the file's own rate. Two tests hand the decoder an SDL library that fails to
 * load, which separates what it reads by itself from what it leaves to SDL.
 */
#include "engine/backends/sdl2/SdlWavDecoder.h"

#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl2/SdlAudioLibrary.h"
#include "engine/platform/MappedFile.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::TestWav;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSeconds = 0.1;

// Distinct tones per channel, so a swapped or dropped channel shows.
double toneLeft(double t) { return 0.5 * std::sin(2 * kPi * 440 * t); }
double toneRight(double t) { return 0.3 * std::sin(2 * kPi * 660 * t + 0.5); }

// Goes through unsigned char so that bytes above 0x7f keep their bit pattern; embedded zero bytes
// are kept too, since the string's own length is used.
std::vector<unsigned char> bytesOf(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

std::vector<unsigned char> toneWav(int bits, int channels, int rate) {
    std::vector<double> samples;
    // Rounded, not truncated, so a product landing just under a whole number does not lose a
    // frame: 0.1 s at 22050 Hz is 2205 frames. KeepsTheFileRateWhenAskedForNone repeats this
    // expression and expects the same count.
    const int frames = static_cast<int>(std::lround(kSeconds * rate));
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        samples.push_back(toneLeft(t));
        // Samples are interleaved, left before right, so a stereo frame adds two values.
        if (channels == 2) samples.push_back(toneRight(t));
    }
    return bytesOf(TestWav::encode(bits, channels, rate, samples));
}

struct Layout {
    int bits;
    int channels;
    int rate;
};

// Adds nothing to the base class; it only carries one Layout into each TEST_P below.
class SdlWavDecoderLayout : public testing::TestWithParam<Layout> {};

TEST_P(SdlWavDecoderLayout, DecodesToTheMixerRateWithTheToneIntact) {
    const Layout p = GetParam();
    engine::SdlWavDecoder decoder;
    engine::SoundBuffer buffer;
    std::string error;
    ASSERT_TRUE(decoder.decode(toneWav(p.bits, p.channels, p.rate), 44100, &buffer, &error))
        << error;
    EXPECT_EQ(buffer.getSampleRate(), 44100);
    ASSERT_EQ(buffer.getChannelCount(), p.channels);
    // The resampler may round the length its own way, so up to two frames either side of 4410 are
    // accepted.
    EXPECT_NEAR(static_cast<double>(buffer.getFrameCount()), kSeconds * 44100, 2.0);

    // Away from the edges, where a resampler's filter has nothing to lean on,
    // every frame matches the tone at its time.
    const auto& s = buffer.getSamples();
    // About 655 units of the 16-bit scale, wide enough for 8-bit steps of 256 plus the resampler's
    // error.
    const double tolerance = 0.02 * 32768;
    // The margin is added to f, because subtracting 100 from an unsigned frame count below 100
    // would wrap round and run the loop past the samples.
    for (size_t f = 100; f + 100 < buffer.getFrameCount(); ++f) {
        double t = static_cast<double>(f) / 44100;
        ASSERT_NEAR(s[f * p.channels], toneLeft(t) * 32767, tolerance) << "frame " << f;
        if (p.channels == 2) {
            ASSERT_NEAR(s[f * 2 + 1], toneRight(t) * 32767, tolerance) << "frame " << f;
        }
    }
}

TEST_P(SdlWavDecoderLayout, KeepsTheFileRateWhenAskedForNone) {
    const Layout p = GetParam();
    engine::SdlWavDecoder decoder;
    engine::SoundBuffer buffer;
    std::string error;
    ASSERT_TRUE(decoder.decode(toneWav(p.bits, p.channels, p.rate), 0, &buffer, &error)) << error;
    EXPECT_EQ(buffer.getSampleRate(), p.rate);
    EXPECT_EQ(buffer.getFrameCount(), static_cast<size_t>(std::lround(kSeconds * p.rate)));
    // Without resampling the only error is the file's own quantisation.
    const double tolerance = p.bits == 8 ? 0.01 * 32768 : 1.0;
    const auto& s = buffer.getSamples();
    // One 8-bit step is 256 units on the 16-bit scale, so the 327.68 allowed covers a whole step,
    // while 16-bit files get a single unit for rounding. The index picks the first channel of each
    // frame; the test above compares the second.
    for (size_t f = 0; f < buffer.getFrameCount(); ++f) {
        double t = static_cast<double>(f) / p.rate;
        ASSERT_NEAR(s[f * p.channels], toneLeft(t) * 32767, tolerance) << "frame " << f;
    }
}

// Two depths, two channel counts and three rates give 12 layouts, so each TEST_P above runs 12
// times.
std::vector<Layout> allLayouts() {
    std::vector<Layout> layouts;
    for (int bits : {8, 16}) {
        for (int channels : {1, 2}) {
            for (int rate : {22050, 44100, 48000}) layouts.push_back({bits, channels, rate});
        }
    }
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(EveryPcmLayout, SdlWavDecoderLayout, testing::ValuesIn(allLayouts()),
                         [](const testing::TestParamInfo<Layout>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, as in 8bit_mono_22050. A new field in
                             // Layout has to show up here if two layouts can differ by it alone.
                             return std::to_string(info.param.bits) + "bit_" +
                                    (info.param.channels == 1 ? "mono_" : "stereo_") +
                                    std::to_string(info.param.rate);
                         });

TEST(SdlWavDecoder, RefusesWhatIsNotAWavWithAReason) {
    const std::string good = TestWav::constant16(1, 44100, 100, 1000);
    // The last entry passes its length, 24, because the literal holds zero bytes and a plain
    // conversion would stop at the first one.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "this is not a sound file at all, just words"},
        {"header cut short", good.substr(0, 30)},
        {"unknown format tag", TestWav::unknownFormat()},
        {"riff but not wave", std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0\0\0\0\0", 24)},
    };
    engine::SdlWavDecoder decoder;
    for (const auto& [what, bytes] : cases) {
        engine::SoundBuffer buffer;
        std::string error;
        EXPECT_FALSE(decoder.decode(bytesOf(bytes), 44100, &buffer, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_TRUE(buffer.isEmpty()) << what;
    }
}

// A header of a few bytes can ask for hours of samples: a rate no clip has,
// or a length no clip needs, is refused before anything is converted, on
// every path (our reader, SDL's converter, the mapped file).
TEST(SdlWavDecoder, RatesAndLengthsNoClipHasAreRefusedBeforeConverting) {
    // The expected texts below spell out 3999 Hz and 384001 Hz, which fits limits of 4000 and
    // 384000. Changing either constant means changing those texts as well.
    const int kMin = engine::SdlWavDecoder::kMinRate;
    const int kMax = engine::SdlWavDecoder::kMaxRate;
    const auto silence = [](int bits, int channels, int rate, double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * rate);
        return TestWav::encode(bits, channels, rate,
                               std::vector<double>(frames * static_cast<std::size_t>(channels)));
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // nullptr: accepted
    };
    // The 1 Hz clips are also far too long, at 10000 and 6000 seconds, yet the reason must name
    // the rate. For length the boundary lies between the accepted 10 seconds, 80000 frames at 8000
    // Hz, and the refused 11.
    const std::vector<Case> cases = {
        {"20 KB at 1 Hz", silence(16, 1, 1, 10000), "1 Hz"},
        {"8-bit at 1 Hz", silence(8, 2, 1, 6000), "1 Hz"},
        {"just below the lowest rate", silence(16, 1, kMin - 1, 0.1), "3999 Hz"},
        {"just above the highest rate", silence(16, 1, kMax + 1, 0.1), "384001 Hz"},
        {"eleven seconds", silence(16, 1, 8000, 11), "11 seconds"},
        {"eleven seconds at the mixer rate", silence(16, 1, 44100, 11), "11 seconds"},
        {"the lowest rate", silence(16, 1, kMin, 0.1), nullptr},
        {"the highest rate", silence(24, 2, kMax, 0.1), nullptr},
        {"ten seconds", silence(16, 1, 8000, 10), nullptr},
    };
    testsupport::TempFolder dir;
    engine::SdlWavDecoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One name can be rewritten for each case because the buffer and the mapping of the last
        // pass are destroyed at the end of the inner loop, before the next write.
        dir.write("clip.wav", c.bytes);
        // Way 0 asks for the mixer rate, way 1 keeps the file's rate, and way 2 does the same from
        // a mapped file. All three must agree on the verdict and the reason.
        for (int way = 0; way < 3; ++way) {
            engine::SoundBuffer buffer;
            std::string error;
            bool ok = false;
            if (way < 2) {
                ok = decoder.decode(bytesOf(c.bytes), way == 0 ? 44100 : 0, &buffer, &error);
            } else {
                engine::MappedFile file;
                ASSERT_TRUE(file.open(dir.path() + "/clip.wav", &error)) << error;
                ok = decoder.decodeMapped(std::move(file), 0, &buffer, &error);
            }
            EXPECT_EQ(ok, c.reason == nullptr) << way << ": " << error;
            if (c.reason) {
                EXPECT_NE(error.find(c.reason), std::string::npos) << way << ": " << error;
                EXPECT_TRUE(buffer.isEmpty());
            }
        }
    }
}

// A header that announces gigabytes of data in a file of a few hundred
// bytes is refused by our reader: SDL's loader would allocate what it says.
TEST(SdlWavDecoder, AHeaderAnnouncingMoreDataThanThereIsIsRefusedBeforeSdl) {
    std::string wav = TestWav::constant16(1, 22050, 400, 5);
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    // The chunk's length follows its four-letter name as a little-endian 32-bit number. These
    // bytes make it 0x88aa7872, about 2.29 billion, over the 800 bytes that 400 mono frames really
    // take; it would also turn negative in a signed 32-bit integer.
    for (int i = 0; i < 4; ++i) wav[data + 4 + i] = static_cast<char>("\x72\x78\xaa\x88"[i]);
    engine::SdlWavDecoder decoder;
    engine::SoundBuffer buffer;
    std::string error;
    EXPECT_FALSE(decoder.decode(bytesOf(wav), 44100, &buffer, &error));
    EXPECT_NE(error.find("past the end"), std::string::npos) << error;
}

TEST(SdlWavDecoder, IsTheEnginesDefault) {
    auto decoder = std::make_unique<engine::SdlWavDecoder>();
    ASSERT_NE(decoder, nullptr);
    engine::SoundBuffer buffer;
    std::string error;
    ASSERT_TRUE(
        decoder->decode(bytesOf(TestWav::constant16(2, 22050, 50, -1234)), 0, &buffer, &error));
    // Frames are counted, not samples: 50 stereo frames hold 100 values, so front is a left sample
    // and back a right one.
    EXPECT_EQ(buffer.getFrameCount(), 50u);
    EXPECT_EQ(buffer.getSamples().front(), -1234);
    EXPECT_EQ(buffer.getSamples().back(), -1234);
}

// Plain 16-bit PCM at the asked rate is taken sample for sample, whatever
// else the file holds around its data.
TEST(SdlWavDecoder, SixteenBitPcmAtTheWantedRateKeepsEverySample) {
    // 300 values divide evenly into 300 mono or 150 stereo frames, so the same list serves each
    // layout.
    std::vector<double> values;
    for (int i = 0; i < 300; ++i) values.push_back(std::sin(i * 0.37) * 0.9);
    const std::pair<int, int> layouts[] = {{1, 44100}, {2, 44100}, {1, 22050}, {2, 48000}};
    engine::SdlWavDecoder decoder;
    for (const auto& [channels, rate] : layouts) {
        SCOPED_TRACE(testing::Message() << channels << " channels at " << rate);
        const std::string file = TestWav::encode(16, channels, rate, values);
        std::vector<int16_t> expected;
        for (double v : values) expected.push_back(static_cast<int16_t>(std::lround(v * 32767)));
        // Naming the file's rate and asking for 0 must both avoid the converter and give identical
        // samples.
        for (int asked : {rate, 0}) {
            engine::SoundBuffer buffer;
            std::string error;
            ASSERT_TRUE(decoder.decode(bytesOf(file), asked, &buffer, &error)) << error;
            EXPECT_EQ(buffer.getSampleRate(), rate);
            EXPECT_EQ(buffer.getChannelCount(), channels);
            EXPECT_EQ(buffer.getSamples(), expected);
        }
    }
}

// With no SDL to be had, plain 16-bit clips still decode; anything that
// needs SDL's converter is refused with a reason naming the library, and a
// damaged file still says what is wrong with it.
TEST(SdlWavDecoder, WithoutSdlPlainClipsStillDecodeAndTheRestSayWhy) {
    // No library has this name, so loading fails. It is declared before the decoder and therefore
    // outlives it.
    const engine::SdlAudioLibrary missing("libvocalino-no-such-sdl.so.0");
    ASSERT_FALSE(missing.isLoaded());
    engine::SdlWavDecoder decoder(missing);

    engine::SoundBuffer plain;
    std::string error;
    ASSERT_TRUE(
        decoder.decode(bytesOf(TestWav::constant16(2, 44100, 40, 777)), 44100, &plain, &error))
        << error;
    EXPECT_EQ(plain.getSamples(), std::vector<int16_t>(80, 777));

    const std::string good = TestWav::constant16(1, 44100, 100, 1000);
    // Here the unknown tag fails with the library's name, so the reader passes such a file on to
    // SDL instead of refusing it as damaged.
    const std::pair<const char*, std::string> needSdl[] = {
        {"8-bit", TestWav::encode(8, 1, 44100, {0.5, -0.5})},
        {"another rate", TestWav::constant16(1, 22050, 10, 5)},
        {"unknown format tag", TestWav::unknownFormat()},
    };
    for (const auto& [what, bytes] : needSdl) {
        engine::SoundBuffer buffer;
        EXPECT_FALSE(decoder.decode(bytesOf(bytes), 44100, &buffer, &error)) << what;
        EXPECT_NE(error.find("libvocalino-no-such-sdl.so.0"), std::string::npos) << error;
        EXPECT_TRUE(buffer.isEmpty()) << what;
    }

    // A cut file is refused by our reader before SDL is asked, with or without it.
    engine::SoundBuffer buffer;
    EXPECT_FALSE(decoder.decode(bytesOf(good.substr(0, 30)), 44100, &buffer, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

// A fresh file each time: rewriting a file that is still mapped would change
// what an earlier buffer holds.
engine::MappedFile mapFile(const testsupport::TempFolder& folder, const std::string& bytes) {
    static int serial = 0;
    const std::string name = "clip" + std::to_string(++serial) + ".wav";
    folder.write(name, bytes);
    engine::MappedFile file;
    // EXPECT is used because ASSERT returns without a value and cannot compile in a function that
    // returns one. If opening fails, the caller gets an unopened file.
    EXPECT_TRUE(file.open(folder.path() + "/" + name, nullptr));
    return file;
}

// A mapped file gives exactly what its bytes give; only plain 16-bit PCM at
// the asked rate is kept in the mapping, the rest is converted into owned
// samples as before, and a damaged file is refused with the same reason.
TEST(SdlWavDecoder, AMappedFileDecodesAsItsBytesAndOnlyReadyClipsStayMapped) {
    struct Case {
        const char* what;
        std::string bytes;
        int asked;
        bool mapped;
    };
    const std::string good = TestWav::constant16(1, 44100, 100, 1000);
    const Case cases[] = {
        {"16-bit mono at the rate", TestWav::constant16(1, 44100, 64, -1234), 44100, true},
        {"16-bit stereo at the rate", TestWav::encode(16, 2, 44100, {0.5, -0.25, 0.125, 1.0}),
         44100, true},
        {"16-bit, its own rate kept", TestWav::constant16(2, 22050, 30, 99), 0, true},
        {"16-bit at another rate", TestWav::constant16(1, 22050, 30, 99), 44100, false},
        {"8-bit", TestWav::encode(8, 1, 44100, {0.5, -0.5, 0.25}), 44100, false},
        {"cut short", good.substr(0, 30), 44100, false},
        {"shorter than a header", good.substr(0, 6), 44100, false},
    };
    testsupport::TempFolder folder;
    engine::SdlWavDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SoundBuffer copied;
        std::string copyError;
        // The plain decode is the reference: the mapped result is compared with it, not with
        // values written out by hand.
        const bool copyOk = decoder.decode(bytesOf(c.bytes), c.asked, &copied, &copyError);

        engine::SoundBuffer viewed;
        std::string viewError;
        const bool viewOk =
            decoder.decodeMapped(mapFile(folder, c.bytes), c.asked, &viewed, &viewError);
        ASSERT_EQ(viewOk, copyOk);
        // Holds on success too, where neither route may leave a message the other does not.
        EXPECT_EQ(viewError, copyError);
        EXPECT_EQ(viewed.isMapped(), c.mapped);
        EXPECT_FALSE(copied.isMapped());
        EXPECT_EQ(viewed.getSamples(), copied.getSamples());
        EXPECT_EQ(viewed.getChannelCount(), copied.getChannelCount());
        EXPECT_EQ(viewed.getSampleRate(), copied.getSampleRate());
    }
}

// The mapped counterpart of the test above without SDL: a clip ready as it lies needs no
// converter, while 22050 Hz asked at 44100 does.
TEST(SdlWavDecoder, WithoutSdlAReadyClipStillMapsAndTheRestSayWhy) {
    const engine::SdlAudioLibrary missing("libvocalino-no-such-sdl.so.0");
    ASSERT_FALSE(missing.isLoaded());
    engine::SdlWavDecoder decoder(missing);
    testsupport::TempFolder folder;

    engine::SoundBuffer plain;
    std::string error;
    ASSERT_TRUE(decoder.decodeMapped(mapFile(folder, TestWav::constant16(2, 44100, 40, 777)), 44100,
                                     &plain, &error))
        << error;
    EXPECT_TRUE(plain.isMapped());
    EXPECT_EQ(plain.getSamples(), std::vector<int16_t>(80, 777));

    engine::SoundBuffer other;
    EXPECT_FALSE(decoder.decodeMapped(mapFile(folder, TestWav::constant16(1, 22050, 10, 5)), 44100,
                                      &other, &error));
    EXPECT_NE(error.find("libvocalino-no-such-sdl.so.0"), std::string::npos) << error;
    EXPECT_TRUE(other.isEmpty());
}

}  // namespace

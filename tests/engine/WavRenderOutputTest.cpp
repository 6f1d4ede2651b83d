#include "engine/backends/offline/WavRenderOutput.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl2/SdlAudioLibrary.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"
#include "support/engine/TestEngineContext.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::WavRenderOutput;

constexpr int kClipFrames = 300;  // at 44.1 kHz, shorter than any frame gap below
constexpr int kClipValue = 12000;

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Files beside `path` that a write of it made on the way: none may stay.
std::vector<std::string> leftovers(const std::string& path) {
    const std::filesystem::path p(path);
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path())) {
        const std::string name = e.path().filename();
        if (name.rfind(p.filename().string() + ".", 0) == 0) found.push_back(name);
    }
    return found;
}

uint32_t u32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t u16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

class WavRenderOutputTest : public testing::Test {
protected:
    void SetUp() override {
        folder.write("clip.wav",
                     testsupport::TestWav::constant16(1, 44100, kClipFrames, kClipValue));
        folder.write("loop.wav", testsupport::TestWav::constant16(1, 44100, 50, 100));
    }

    WavRenderOutput* renderTo(int rate, double start = 0.0) {
        auto output = std::make_unique<WavRenderOutput>(rate, start);
        auto* raw = output.get();
        AudioEngine::getInstance().setOutput(std::move(output));
        return raw;
    }

    // Plays the clip after each count of frames; returns the time of each play.
    std::vector<double> playAfterFrames(engine::HeadlessLoop& loop, const std::vector<int>& gaps) {
        std::vector<double> times;
        for (int gap : gaps) {
            loop.stepFrames(static_cast<unsigned long>(gap));
            times.push_back(engine::Director::getInstance().getTotalTime());
            EXPECT_NE(AudioEngine::getInstance().playEffect("clip.wav"), 0u);
        }
        return times;
    }

    testsupport::TempFolder folder;
    // A fresh engine for each test that finds the folder's files; a case
    // that needs a clean one (the clock at zero, no output) makes one more.
    testsupport::TestEngineContext engine_{folder.path()};
};

struct OnsetCase {
    int rate;
    int fps;
    std::vector<int> gaps;  // frames before each play
};

TEST_F(WavRenderOutputTest, EachClipStartsAtTheFrameOfItsTime) {
    const OnsetCase cases[] = {
        {44100, 60, {0, 1, 7, 31, 6}},
        {48000, 60, {1, 2, 13}},
        {22050, 30, {1, 1, 5, 29}},
        {44100, 24, {3, 1, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz at " << c.fps << " fps");
        testsupport::TestEngineContext fresh(folder.path());
        auto* out = renderTo(c.rate);
        engine::HeadlessLoop loop(engine::Director::getInstance(), c.fps);
        const std::vector<double> times = playAfterFrames(loop, c.gaps);
        ASSERT_TRUE(out->finish(folder.path() + "/out.wav"));

        const auto& s = out->getSamples();
        const auto clipLength = static_cast<long>(std::ceil(kClipFrames * c.rate / 44100.0));
        for (double t : times) {
            const long onset = std::lround(t * c.rate);
            SCOPED_TRACE(testing::Message() << "t = " << t << ", frame " << onset);
            ASSERT_LT(2 * (onset + clipLength - 1), static_cast<long>(s.size()));
            if (onset > 0) {
                EXPECT_EQ(s[2 * (onset - 1)], 0);
            }
            EXPECT_EQ(s[2 * onset], kClipValue);
            EXPECT_EQ(s[2 * onset + 1], kClipValue);
            EXPECT_EQ(s[2 * (onset + clipLength - 1)], kClipValue);
            if (2 * (onset + clipLength) < static_cast<long>(s.size())) {
                EXPECT_EQ(s[2 * (onset + clipLength)], 0);
            }
        }
        // The render ends with the last clip.
        EXPECT_EQ(static_cast<long>(out->getFrameCount()),
                  std::lround(times.back() * c.rate) + clipLength);
    }
}

TEST_F(WavRenderOutputTest, PlaysFromScheduledTicksLandOnTheTickFrames) {
    auto* out = renderTo(44100);
    engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
    std::vector<double> times;
    int tag = 0;
    engine::Director::getInstance().getScheduler().schedule(
        [&](float) {
            times.push_back(engine::Director::getInstance().getTotalTime());
            AudioEngine::getInstance().playEffect("clip.wav");
        },
        &tag, 0.1f, "tick");
    loop.advance(0.55);
    engine::Director::getInstance().getScheduler().unscheduleAll();
    out->renderUntil(engine::Director::getInstance().getTotalTime());
    ASSERT_EQ(times.size(), 5u);
    for (double t : times) {
        const long onset = std::lround(t * 44100);
        ASSERT_LT(2 * onset, static_cast<long>(out->getSamples().size())) << t;
        EXPECT_EQ(out->getSamples()[2 * (onset - 1)], 0) << t;
        EXPECT_EQ(out->getSamples()[2 * onset], kClipValue) << t;
    }
}

TEST_F(WavRenderOutputTest, WritesA16BitStereoPcmFileOfWhatWasRendered) {
    auto* out = renderTo(22050);
    engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
    playAfterFrames(loop, {2, 9});
    const std::string path = folder.path() + "/phrase.wav";
    ASSERT_TRUE(out->finish(path));

    const std::vector<unsigned char> b = readFile(path);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(b, 20), 1);  // PCM
    EXPECT_EQ(u16(b, 22), 2);
    EXPECT_EQ(u32(b, 24), 22050u);
    EXPECT_EQ(u32(b, 28), 22050u * 4);
    EXPECT_EQ(u16(b, 32), 4);
    EXPECT_EQ(u16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    ASSERT_EQ(u32(b, 40), out->getSamples().size() * 2);
    ASSERT_EQ(b.size(), 44 + out->getSamples().size() * 2);
    for (size_t i = 0; i < out->getSamples().size(); ++i) {
        ASSERT_EQ(static_cast<int16_t>(u16(b, 44 + 2 * i)), out->getSamples()[i]) << i;
    }

    // And our own decoder reads it back unchanged.
    engine::SdlWavDecoder decoder;
    engine::SoundBuffer back;
    std::string error;
    ASSERT_TRUE(decoder.decode(b, 0, &back, &error)) << error;
    EXPECT_EQ(back.getSampleRate(), 22050);
    EXPECT_EQ(back.getSamples(), out->getSamples());
}

TEST_F(WavRenderOutputTest, TheSameCallsRenderTheSameBytes) {
    std::vector<std::vector<unsigned char>> files;
    for (int run = 0; run < 2; ++run) {
        testsupport::TestEngineContext fresh(folder.path());
        auto* out = renderTo(48000);
        engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
        loop.stepFrames(3);
        AudioEngine::getInstance().playEffect("clip.wav", false, 0.7f, 0.3f, 0.9f);
        loop.stepFrames(1);
        AudioEngine::getInstance().playEffect("clip.wav", false, 1.3f, -0.6f, 0.5f);
        const std::string path = folder.path() + "/run" + std::to_string(run) + ".wav";
        ASSERT_TRUE(out->finish(path));
        files.push_back(readFile(path));
    }
    ASSERT_GT(files[0].size(), 44u);
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(WavRenderOutputTest, CountsFramesFromItsStartTime) {
    engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
    loop.stepFrames(120);
    const double start = engine::Director::getInstance().getTotalTime();
    auto* out = renderTo(44100, start);
    loop.stepFrames(30);
    const double t = engine::Director::getInstance().getTotalTime();
    AudioEngine::getInstance().playEffect("clip.wav");
    out->renderUntil(t + 0.1);
    const long onset = std::lround((t - start) * 44100);
    ASSERT_LT(2 * onset, static_cast<long>(out->getSamples().size()));
    EXPECT_EQ(out->getSamples()[2 * (onset - 1)], 0);
    EXPECT_EQ(out->getSamples()[2 * onset], kClipValue);
    EXPECT_EQ(static_cast<long>(out->getFrameCount()), std::lround((t + 0.1 - start) * 44100));
}

TEST_F(WavRenderOutputTest, TimeNeverRunsBackward) {
    WavRenderOutput out(44100);
    out.renderUntil(0.5);
    EXPECT_EQ(out.getFrameCount(), 22050u);
    out.renderUntil(0.25);
    out.renderUntil(-3.0);
    EXPECT_EQ(out.getFrameCount(), 22050u);
    engine::LogCapture log;
    out.renderUntil(std::numeric_limits<double>::quiet_NaN());
    out.renderUntil(std::numeric_limits<double>::infinity());
    EXPECT_EQ(out.getFrameCount(), 22050u);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(WavRenderOutputTest, FinishCutsLoopsAtTheEndOfTheLastOneShot) {
    auto* out = renderTo(44100);
    AudioEngine::getInstance().playEffect("loop.wav", true);
    engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
    loop.stepFrames(2);
    const double t = engine::Director::getInstance().getTotalTime();
    AudioEngine::getInstance().playEffect("clip.wav");
    ASSERT_TRUE(out->finish(folder.path() + "/cut.wav"));
    EXPECT_EQ(static_cast<long>(out->getFrameCount()), std::lround(t * 44100) + kClipFrames);
    EXPECT_EQ(out->getSamples().back(), kClipValue + 100);
}

TEST_F(WavRenderOutputTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLost) {
    WavRenderOutput out(44100);
    out.renderUntil(0.01);
    folder.makeFolder("a_folder");
    const std::string good = folder.path() + "/good.wav";
    ASSERT_TRUE(out.writeFile(good));
    const auto goodBytes = readFile(good);

    const std::string cases[] = {folder.path() + "/no/such/folder/x.wav",
                                 folder.path() + "/a_folder"};
    for (const auto& path : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(out.finish(path)) << path;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    }
    // The folder is still a folder, no partial file is left, the rendered
    // samples are all there to write elsewhere.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/a_folder"));
    EXPECT_TRUE(leftovers(folder.path() + "/a_folder").empty());
    EXPECT_EQ(out.getFrameCount(), 441u);
    ASSERT_TRUE(out.writeFile(good));
    EXPECT_EQ(readFile(good), goodBytes);
}

// A loop mixed for longer than the room reserved up front (a minute) comes
// out sample for sample, across every block and every growth of the result.
TEST_F(WavRenderOutputTest, ALongRenderIsExactAcrossBlocksAndGrowth) {
    const int rate = 1000;  // a minute and a quarter in few samples
    std::vector<int16_t> loop;
    for (int i = 0; i < 777; ++i) loop.push_back(static_cast<int16_t>((i * 97) % 20000 - 10000));
    auto buffer = std::make_shared<engine::SoundBuffer>();
    ASSERT_TRUE(buffer->loadFromSamples(loop, 1, rate));
    engine::Mixer mixer(rate);
    WavRenderOutput out(rate);
    out.attach(&mixer);
    mixer.play(1, buffer, true, 1.0f, 0.0f, 1.0f);
    for (double t = 0.25; t <= 75.0; t += 0.25) out.renderUntil(t);
    const auto& s = out.getSamples();
    ASSERT_EQ(out.getFrameCount(), 75u * rate);
    for (size_t k = 0; k < out.getFrameCount(); ++k) {
        ASSERT_EQ(s[2 * k], loop[k % loop.size()]) << "frame " << k;
        ASSERT_EQ(s[2 * k + 1], loop[k % loop.size()]) << "frame " << k;
    }
    out.attach(nullptr);  // silence from here
    out.renderUntil(76.0);
    ASSERT_EQ(out.getFrameCount(), 76u * rate);
    for (size_t k = 75u * rate; k < out.getFrameCount(); ++k) ASSERT_EQ(s[2 * k], 0) << k;
}

// Rendering clips to a file and reading the file back needs no SDL, so a
// program that only renders never loads it and the libraries it stands on.
TEST_F(WavRenderOutputTest, RenderingAndReadingBackNeverLoadSdl) {
    auto loaded = [] {
        void* handle = ::dlopen(engine::SdlAudioLibrary::kFileName, RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    };
    if (loaded()) {
        GTEST_SKIP() << "SDL is linked into this test program (linked without --as-needed)";
    }
    auto* out = renderTo(44100);
    engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
    playAfterFrames(loop, {1, 4});
    const std::string path = folder.path() + "/phrase.wav";
    ASSERT_TRUE(out->finish(path));
    auto decoder = std::make_unique<engine::SdlWavDecoder>();
    engine::SoundBuffer back;
    std::string error;
    ASSERT_TRUE(decoder->decode(readFile(path), 0, &back, &error)) << error;
    EXPECT_EQ(back.getSamples(), out->getSamples());
    EXPECT_FALSE(loaded());
}

}  // namespace

namespace {

// The same calls, rendered once in memory and once streamed, give the same
// file byte for byte: short and long renders (past the stream's buffer and
// its allocation steps), a stream started before and after the first frames.
struct StreamCase {
    const char* name;
    int rate;
    std::vector<int> gaps;  // frames before each play
    double silenceAfter;    // seconds rendered after the last play
    bool streamFirst;       // streamTo before anything is rendered
};

class WavRenderStreamTest : public WavRenderOutputTest {
protected:
    // Renders the case through the engine, streamed or not; the file's bytes.
    std::vector<unsigned char> renderCase(const StreamCase& c, bool stream,
                                          const std::string& path) {
        testsupport::TestEngineContext fresh(folder.path());
        auto* out = renderTo(c.rate);
        engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
        if (stream && c.streamFirst) {
            EXPECT_TRUE(out->streamTo(path));
        }
        loop.stepFrames(2);
        if (stream && !c.streamFirst) {
            EXPECT_TRUE(out->streamTo(path));
        }
        if (stream) {
            EXPECT_TRUE(out->isStreaming());
        }
        std::vector<double> times = playAfterFrames(loop, c.gaps);
        out->renderUntil(engine::Director::getInstance().getTotalTime() + c.silenceAfter);
        AudioEngine::getInstance().playEffect("clip.wav", false, 0.8f, -0.4f, 0.6f);
        const std::size_t framesBefore = out->getFrameCount();
        EXPECT_TRUE(out->finish(path));
        EXPECT_GT(out->getFrameCount(), framesBefore);
        if (stream) {
            // Nothing kept, nothing left beside the file.
            EXPECT_TRUE(out->getSamples().empty());
            EXPECT_FALSE(out->isStreaming());
            EXPECT_TRUE(leftovers(path).empty());
        }
        auto bytes = readFile(path);
        EXPECT_EQ(bytes.size(), 44 + out->getFrameCount() * 4);
        return bytes;
    }
};

TEST_F(WavRenderStreamTest, AStreamedFileIsTheFileRenderedInMemory) {
    const StreamCase cases[] = {
        {"short, streamed from the start", 44100, {0, 3, 1}, 0.0, true},
        {"short, streamed after two frames", 22050, {1, 7}, 0.0, false},
        {"nothing but the last clip", 48000, {}, 0.0, true},
        {"past the buffer and two allocation steps", 44100, {1, 40}, 20.0, false},
        {"long, from the start", 48000, {5}, 12.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inMemory = renderCase(c, false, folder.path() + "/memory.wav");
        const auto streamed = renderCase(c, true, folder.path() + "/streamed.wav");
        ASSERT_GT(inMemory.size(), 44u);
        EXPECT_EQ(streamed.size(), inMemory.size());
        EXPECT_TRUE(streamed == inMemory);
        EXPECT_EQ(u32(streamed, 4), streamed.size() - 8);
        EXPECT_EQ(u32(streamed, 40), streamed.size() - 44);
    }
}

// Until finish, a file already at the path stays as it was; after it, the
// file is the new render. The same with the output dropped unfinished:
// the old file stays and nothing is left beside it.
TEST_F(WavRenderStreamTest, AnExistingFileIsReplacedOnlyWhole) {
    const std::string path = folder.path() + "/phrase.wav";
    folder.write("phrase.wav", "the old file");
    for (bool finishIt : {false, true}) {
        SCOPED_TRACE(finishIt ? "finished" : "dropped unfinished");
        {
            // Its output goes with it, finished or not.
            testsupport::TestEngineContext fresh(folder.path());
            auto* out = renderTo(44100);
            ASSERT_TRUE(out->streamTo(path));
            engine::HeadlessLoop loop(engine::Director::getInstance(), 60);
            playAfterFrames(loop, {1, 30});
            out->renderUntil(engine::Director::getInstance().getTotalTime() + 2.0);
            const auto old = readFile(path);
            EXPECT_EQ(std::string(old.begin(), old.end()), "the old file");
            if (finishIt) {
                ASSERT_TRUE(out->finish(path));
                const auto now = readFile(path);
                EXPECT_EQ(now.size(), 44 + out->getFrameCount() * 4);
                EXPECT_EQ(std::string(now.begin(), now.begin() + 4), "RIFF");
            }
        }
        EXPECT_TRUE(leftovers(path).empty());
        const auto after = readFile(path);
        EXPECT_EQ(std::string(after.begin(), after.end()) == "the old file", !finishIt);
    }
}

// A path that cannot be written: one warning naming it, nothing left behind,
// an existing folder untouched (refused before anything is made), and the
// samples of a stream that never started all kept in memory.
TEST_F(WavRenderStreamTest, AStreamThatCannotBeWrittenIsReportedOnceAndLeavesNothing) {
    folder.makeFolder("a_folder");
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {{folder.path() + "/no/such/folder/x.wav", false},
                          {folder.path() + "/a_folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WavRenderOutput out(44100);
        out.renderUntil(0.01);
        engine::LogCapture log;
        EXPECT_EQ(out.streamTo(c.path), c.opens);
        out.renderUntil(0.02);
        EXPECT_FALSE(out.finish(c.path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("\"" + c.path + "\""), std::string::npos) << log.lines()[0];
        EXPECT_FALSE(out.finish(c.path));  // and no second line on asking again
        EXPECT_EQ(log.lines().size(), 1u);
        if (std::filesystem::exists(folder.path() + "/no")) ADD_FAILURE() << "made a folder";
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/a_folder"));
        EXPECT_TRUE(leftovers(folder.path() + "/a_folder").empty());
        EXPECT_FALSE(out.isStreaming());
        EXPECT_EQ(out.getFrameCount(), 882u);
        EXPECT_EQ(out.getSamples().size(), 2u * 882);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/a_folder"));
}

// A stream goes to one file: a second stream, or finishing under another
// name, is refused with a line naming both, and the stream goes on.
TEST_F(WavRenderStreamTest, AStreamGoesToOneFile) {
    const std::string path = folder.path() + "/one.wav";
    const std::string other = folder.path() + "/other.wav";
    WavRenderOutput out(8000);
    ASSERT_TRUE(out.streamTo(path));
    out.renderUntil(0.5);
    const struct {
        const char* what;
        bool (*call)(WavRenderOutput&, const std::string&);
    } refusals[] = {
        {"a second stream", [](WavRenderOutput& o, const std::string& p) { return o.streamTo(p); }},
        {"finish elsewhere", [](WavRenderOutput& o, const std::string& p) { return o.finish(p); }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        engine::LogCapture log;
        EXPECT_FALSE(r.call(out, other));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(other), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        EXPECT_TRUE(out.isStreaming());
        EXPECT_FALSE(std::filesystem::exists(other));
    }
    ASSERT_TRUE(out.finish(path));
    EXPECT_EQ(readFile(path).size(), 44u + 4000 * 4);
}

}  // namespace

namespace {

// A WAV header holds 32-bit sizes, so a render past the most a file holds is
// refused, streamed or kept in memory: one line that says so, no file, no
// temporary file, and an existing file as it was.
TEST_F(WavRenderOutputTest, ARenderPastTheMostAWavHoldsIsRefused) {
    EXPECT_EQ(WavRenderOutput::kMostDataBytes, 4294967259u);
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "in memory");
        const std::string path = folder.path() + "/long.wav";
        folder.write("long.wav", "the old file");
        WavRenderOutput out(1000, 0.0, 4000);  // a second at most
        if (stream) {
            ASSERT_TRUE(out.streamTo(path));
        }
        out.renderUntil(0.5);
        EXPECT_FALSE(out.isTooLong());
        engine::LogCapture log;
        out.renderUntil(1.5);
        EXPECT_TRUE(out.isTooLong());
        EXPECT_LE(out.getFrameCount(), 1000u);
        EXPECT_FALSE(out.finish(path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("the most a WAV file holds"), std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(readFile(path), std::vector<unsigned char>({'t', 'h', 'e', ' ', 'o', 'l', 'd',
                                                              ' ', 'f', 'i', 'l', 'e'}));
        EXPECT_TRUE(leftovers(path).empty());
    }
    // Up to the bound is fine.
    WavRenderOutput exact(1000, 0.0, 4000);
    exact.renderUntil(1.0);
    EXPECT_TRUE(exact.finish(folder.path() + "/exact.wav"));
    EXPECT_EQ(readFile(folder.path() + "/exact.wav").size(), 44u + 4000);
}

// A file of the user's that happens to be named like our old temporary file
// is never touched by a render of the file beside it.
TEST_F(WavRenderOutputTest, AUsersPartFileBesideTheTargetIsKept) {
    const std::string path = folder.path() + "/phrase.wav";
    folder.write("phrase.wav.part", "mine");
    {
        WavRenderOutput dropped(8000);
        ASSERT_TRUE(dropped.streamTo(path));
        dropped.renderUntil(0.1);
    }
    WavRenderOutput out(8000);
    ASSERT_TRUE(out.streamTo(path));
    out.renderUntil(0.1);
    ASSERT_TRUE(out.finish(path));
    EXPECT_EQ(leftovers(path), std::vector<std::string>{"phrase.wav.part"});
    EXPECT_EQ(readFile(path + ".part").size(), 4u);
}

}  // namespace

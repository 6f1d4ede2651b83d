#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioOutput.h"
#include "engine/backends/offline/WavRenderOutput.h"
#include "engine/backends/testing/RecordingAudio.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using testsupport::TestWav;

constexpr double kPi = 3.14159265358979323846;

long frameAt(double time, int rate = 44100) { return std::lround(time * rate); }

class AudioEngineTest : public testing::Test {
protected:
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    engine::WavRenderOutput* renderTo(int rate = 44100) {
        auto output = std::make_unique<engine::WavRenderOutput>(rate);
        auto* raw = output.get();
        audio().setOutput(std::move(output));
        return raw;
    }

    // s[i] = (i % 1000) * 10 over 1000 frames: each frame's value tells where
    // in the clip it came from.
    void writeRamp(const std::string& name) {
        std::vector<double> s;
        for (int i = 0; i < 1000; ++i) s.push_back(i * 10 / 32767.0);
        folder.write(name, TestWav::encode(16, 1, 44100, s));
    }

    testsupport::TempFolder folder;
    // A fresh engine for each test that finds the folder's files, going
    // after everything below. A case of a loop that needs a clean engine
    // (no cache, no voices, no output, every setting fresh) makes one more.
    testsupport::TestEngineContext engine_{folder.path()};
    engine::HeadlessLoop loop{engine::Director::getInstance(), 60};
};

struct Layout {
    int bits;
    int channels;
    int rate;
};

TEST_F(AudioEngineTest, PlaysAnyPcmLayoutAtTheOutputRate) {
    const Layout layouts[] = {{8, 2, 22050}, {16, 1, 48000}, {16, 2, 44100}, {8, 1, 44100}};
    for (const auto& p : layouts) {
        SCOPED_TRACE(testing::Message() << p.bits << " bit, " << p.channels << " ch, " << p.rate);
        std::vector<double> s;
        for (int i = 0; i < p.rate / 10; ++i) {
            double t = static_cast<double>(i) / p.rate;
            s.push_back(0.5 * std::sin(2 * kPi * 300 * t));
            if (p.channels == 2) s.push_back(-0.25);
        }
        folder.write("tone.wav", TestWav::encode(p.bits, p.channels, p.rate, s));
        testsupport::TestEngineContext fresh(folder.path());
        auto* out = renderTo(44100);
        ASSERT_NE(audio().playEffect("tone.wav"), 0u);
        out->renderUntil(1.0);
        const auto& r = out->getSamples();
        for (long f = 100; f < 4300; ++f) {
            double t = static_cast<double>(f) / 44100;
            ASSERT_NEAR(r[2 * f], 0.5 * std::sin(2 * kPi * 300 * t) * 32767, 700) << f;
            double right = p.channels == 2 ? -0.25 * 32767 : r[2 * f];  // mono: both alike
            ASSERT_NEAR(r[2 * f + 1], right, 700) << f;
        }
        // 0.1 s of sound, then silence.
        for (long f = 4420; f < 44100; f += 97) ASSERT_EQ(r[2 * f], 0) << f;
    }
}

TEST_F(AudioEngineTest, MissingOrUndecodableFileWarnsOnceNamingItAndDoesNothingElse) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"absent.wav", std::nullopt},
        {"empty.wav", std::string()},
        {"words.wav", std::string("no sound in here")},
        {"cut.wav", TestWav::constant16(1, 44100, 100, 500).substr(0, 40)},
        {"odd_format.wav", TestWav::unknownFormat()},
    };
    folder.write("good.wav", TestWav::constant16(1, 44100, 100, 500));
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        if (contents) folder.write(name, *contents);
        testsupport::TestEngineContext fresh(folder.path());
        auto* out = renderTo();
        engine::RecordingAudio recording;
        engine::LogCapture log;

        EXPECT_FALSE(audio().preloadEffect(name));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
        EXPECT_EQ(audio().playEffect(name), 0u);
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_NE(log.lines()[1].find(name), std::string::npos) << log.lines()[1];

        ASSERT_EQ(recording.calls().size(), 2u);
        EXPECT_EQ(recording.calls()[0].kind, AudioEngine::Call::Preload);
        EXPECT_EQ(recording.calls()[1].kind, AudioEngine::Call::Play);
        EXPECT_EQ(recording.calls()[1].soundId, 0u);

        out->renderUntil(0.1);
        for (int16_t v : out->getSamples()) ASSERT_EQ(v, 0);

        // A good file next to it still plays, with nothing logged.
        EXPECT_NE(audio().playEffect("good.wav"), 0u);
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST_F(AudioEngineTest, AFoundFileGetsAFreshNonZeroIdEveryTime) {
    folder.write("a.wav", TestWav::constant16(1, 44100, 10, 1));
    std::vector<unsigned int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(audio().playEffect("a.wav"));
    renderTo();  // with an output as without
    for (int i = 0; i < 5; ++i) ids.push_back(audio().playEffect("a.wav", true, 0.5f, 0.3f, 0.2f));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    EXPECT_TRUE(audio().preloadEffect("a.wav"));
}

TEST_F(AudioEngineTest, DecodesOnceAndPlaysFromTheCache) {
    folder.write("once.wav", TestWav::constant16(1, 44100, 100, 4321));
    ASSERT_TRUE(audio().preloadEffect("once.wav"));
    ASSERT_EQ(std::remove((folder.path() + "/once.wav").c_str()), 0);

    auto* out = renderTo();
    engine::LogCapture log;
    EXPECT_NE(audio().playEffect("once.wav"), 0u);
    out->renderUntil(0.001);
    EXPECT_EQ(out->getSamples()[0], 4321);
    EXPECT_TRUE(log.lines().empty());

    testsupport::TestEngineContext fresh(folder.path());  // no cache: now the file is gone for good
    EXPECT_EQ(audio().playEffect("once.wav"), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Each way of changing where files are looked up makes a known name be
// looked up again.
TEST_F(AudioEngineTest, ChangedSearchPathsFindTheFileAgain) {
    folder.write("a/beep.wav", TestWav::constant16(1, 44100, 4410, 1000));
    folder.write("b/beep.wav", TestWav::constant16(1, 44100, 4410, 2000));
    auto* out = renderTo();
    const std::string a = folder.path() + "/a", b = folder.path() + "/b";
    const struct {
        const char* what;
        std::function<void(engine::FileUtils&)> change;
        int value;
    } steps[] = {
        {"search a", [&](engine::FileUtils& f) { f.setSearchPaths({a}); }, 1000},
        {"search b", [&](engine::FileUtils& f) { f.setSearchPaths({b}); }, 2000},
        {"search a", [&](engine::FileUtils& f) { f.setSearchPaths({a}); }, 1000},
        {"b in front", [&](engine::FileUtils& f) { f.addSearchPath(b, true); }, 2000},
        {"root a",
         [&](engine::FileUtils& f) {
             f.setSearchPaths({});
             f.setResourceRoot(a);
         },
         1000},
        {"root b", [&](engine::FileUtils& f) { f.setResourceRoot(b); }, 2000},
    };
    for (const auto& step : steps) {
        const int value = step.value;
        const char* sub = step.what;
        step.change(files());
        const long start = frameAt(engine::Director::getInstance().getTotalTime());
        ASSERT_NE(audio().playEffect("beep.wav"), 0u);
        loop.advance(0.2);  // longer than the clip: one voice at a time
        out->renderUntil(engine::Director::getInstance().getTotalTime());
        ASSERT_LT(2 * start, static_cast<long>(out->getSamples().size()));
        EXPECT_EQ(out->getSamples()[2 * start], value) << sub;
    }
}

TEST_F(AudioEngineTest, RefusesArgumentsThatCannotPlayWithOneWarning) {
    folder.write("a.wav", TestWav::constant16(1, 44100, 10, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch, pan, gain;
    };
    const Case cases[] = {{0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}, {nan, 0.0f, 1.0f},
                          {inf, 0.0f, 1.0f},  {1.0f, 0.0f, -0.5f}, {1.0f, 0.0f, nan},
                          {1.0f, nan, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.pan << " " << c.gain);
        engine::LogCapture log;
        engine::RecordingAudio recording;
        EXPECT_EQ(audio().playEffect("a.wav", false, c.pitch, c.pan, c.gain), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("a.wav"), std::string::npos);
        ASSERT_EQ(recording.calls().size(), 1u);
        EXPECT_EQ(recording.calls()[0].soundId, 0u);
    }
    // A pan beyond the ends is just the end.
    auto* out = renderTo();
    EXPECT_NE(audio().playEffect("a.wav", false, 1.0f, -4.0f, 1.0f), 0u);
    out->renderUntil(0.0001);
    EXPECT_EQ(out->getSamples()[0], 1);
    EXPECT_EQ(out->getSamples()[1], 0);
}

TEST_F(AudioEngineTest, EffectsVolumeIsClampedAndScalesWhatIsHeard) {
    folder.write("a.wav", TestWav::constant16(1, 44100, 44100, 10000));
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& [asked, kept] : cases) {
        audio().setEffectsVolume(asked);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), kept) << asked;
        // An output chosen later starts at the volume already set.
        audio().setOutput(nullptr);
        auto* out = renderTo();
        audio().playEffect("a.wav");
        out->renderUntil(0.01);
        EXPECT_EQ(out->getSamples()[10], std::lround(10000 * kept)) << asked;
    }
    engine::LogCapture log;
    audio().setEffectsVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.25f);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioEngineTest, StopPauseAndResumeActOnTheFrameOfTheCall) {
    writeRamp("ramp.wav");
    writeRamp("other.wav");
    auto* out = renderTo();
    auto now = [] { return engine::Director::getInstance().getTotalTime(); };

    const unsigned int id = audio().playEffect("ramp.wav", true);
    ASSERT_NE(id, 0u);
    loop.stepFrames(3);
    const long paused = frameAt(now());
    audio().pauseAllEffects();
    loop.stepFrames(3);
    const long resumed = frameAt(now());
    // The music calls of the lifecycle leave effects alone.
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeAllEffects();
    loop.stepFrames(3);
    const long stopped = frameAt(now());
    audio().stopEffect(id);
    const long otherStart = stopped;
    audio().playEffect("other.wav", true);
    loop.stepFrames(2);
    const long allStopped = frameAt(now());
    audio().stopAllEffects();
    out->renderUntil(now() + 0.1);

    const auto& s = out->getSamples();
    ASSERT_GT(static_cast<long>(out->getFrameCount()), allStopped);
    auto expectRamp = [&](long from, long to, long clipFrame) {
        for (long f = from; f < to; ++f, ++clipFrame) {
            ASSERT_EQ(s[2 * f], (clipFrame % 1000) * 10) << "frame " << f;
        }
    };
    expectRamp(0, paused, 0);
    for (long f = paused; f < resumed; ++f) ASSERT_EQ(s[2 * f], 0) << f;
    expectRamp(resumed, stopped, paused);
    expectRamp(otherStart, allStopped, 0);  // only the second voice is left
    for (long f = allStopped; f < static_cast<long>(out->getFrameCount()); ++f) {
        ASSERT_EQ(s[2 * f], 0) << f;
    }
}

// Records what the engine does with it, up to its own end.
class ProbeOutput : public engine::AudioOutput {
public:
    explicit ProbeOutput(std::vector<std::string>* events) : events_(events) {}
    ~ProbeOutput() override { events_->push_back("destroyed"); }
    int getSampleRate() const override { return 44100; }
    void attach(engine::Mixer* mixer) override {
        events_->push_back(mixer ? "attach mixer" : "attach none");
    }
    void sync(double /*time*/) override {}

private:
    std::vector<std::string>* events_;
};

TEST_F(AudioEngineTest, TheOutputIsOwnedAndLetsGoOfTheMixerBeforeItGoes) {
    std::vector<std::string> events;
    {
        testsupport::TestEngineContext fresh(folder.path());
        audio().setOutput(std::make_unique<ProbeOutput>(&events));
        EXPECT_NE(audio().getOutput(), nullptr);
        audio().setEffectsVolume(0.5f);
    }
    // A device thread pulls no more once it is told: only then does it go.
    EXPECT_EQ(events, (std::vector<std::string>{"attach mixer", "attach none", "destroyed"}));
    EXPECT_EQ(audio().getOutput(), nullptr);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
}

}  // namespace

namespace {

// A clip truncated in place after it was loaded (a package update, an
// editor saving over it) still plays as loaded: by default the engine holds
// its own copy, where a mapping of the file would end the program with
// SIGBUS at the first sample past the new end.
TEST_F(AudioEngineTest, AClipTruncatedInPlaceAfterLoadingStillPlays) {
    writeRamp("ramp.wav");
    EXPECT_FALSE(audio().isMappedFiles());
    ASSERT_TRUE(audio().preloadEffect("ramp.wav"));
    const std::string path = folder.path() + "/ramp.wav";
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), 0), 0);
    std::fclose(f);
    auto* out = renderTo();
    ASSERT_NE(audio().playEffect("ramp.wav"), 0u);
    ASSERT_TRUE(out->finish(folder.path() + "/out.wav"));
    const auto& samples = out->getSamples();
    ASSERT_GE(samples.size(), 2000u);
    EXPECT_EQ(samples[2 * 999], 9990);
    // Mapping is a choice a short run makes; the next run starts without it.
    audio().setMappedFiles(true);
    EXPECT_TRUE(audio().isMappedFiles());
    testsupport::TestEngineContext fresh(folder.path());
    EXPECT_FALSE(audio().isMappedFiles());
}

}  // namespace

namespace {

// Mapped, a clip whose header shows it plays as it lies is only checked at
// preload and mapped when it first plays; every other file is decoded then,
// as ever. Either way preload answers, warns and plays exactly as when
// files are read whole.
TEST_F(AudioEngineTest, MappedClipsPreloadWarnAndPlayAsClipsReadWhole) {
    std::vector<double> ramp;
    for (int i = 0; i < 300; ++i) ramp.push_back(i * 20 / 32767.0);
    std::string longHeader = TestWav::encode(16, 1, 44100, ramp);
    // A LIST chunk of 700 bytes before the samples: more than a header read.
    std::string list = "LIST";
    list += std::string("\xbc\x02\0\0", 4) + std::string(700, 'x');
    longHeader.insert(36, list);
    const unsigned riffSize = static_cast<unsigned>(longHeader.size() - 8);
    for (int b = 0; b < 4; ++b) longHeader[4 + b] = static_cast<char>((riffSize >> (8 * b)) & 0xff);
    const std::string canonical = TestWav::encode(16, 2, 44100, ramp);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"in-place.wav", canonical},
        {"other-rate.wav", TestWav::encode(16, 1, 22050, ramp)},
        {"eight-bit.wav", TestWav::encode(8, 1, 44100, ramp)},
        {"long-header.wav", longHeader},
        {"cut.wav", canonical.substr(0, canonical.size() - 100)},
        {"not-a-wav.wav", std::string(600, 'z')},
        {"empty.wav", ""},
        {"unknown-format.wav", TestWav::unknownFormat()},
    };
    for (const auto& f : files) folder.write(f.first, f.second);
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    names.push_back("missing.wav");

    struct Run {
        std::vector<bool> preloaded;
        std::vector<std::string> log;
        std::vector<int16_t> samples;
    };
    auto run = [&](bool mapped) {
        testsupport::TestEngineContext fresh(folder.path());
        audio().setMappedFiles(mapped);
        Run r;
        engine::LogCapture log;
        for (const auto& name : names) r.preloaded.push_back(audio().preloadEffect(name));
        auto* out = renderTo();
        for (const auto& name : names) audio().playEffect(name);
        EXPECT_TRUE(out->finish(folder.path() + (mapped ? "/mapped.wav" : "/read.wav")));
        r.samples = out->getSamples();
        r.log = log.lines();
        audio().setOutput(nullptr);
        return r;
    };
    const Run read = run(false);
    const Run mapped = run(true);
    EXPECT_EQ(mapped.preloaded, read.preloaded);
    EXPECT_EQ(mapped.log, read.log);
    EXPECT_EQ(mapped.samples, read.samples);
    // Not a vacuous comparison: good clips played, bad ones were refused.
    EXPECT_EQ(read.preloaded,
              (std::vector<bool>{true, true, true, true, false, false, false, false, false}));
    EXPECT_GE(read.log.size(), 5u);
    ASSERT_GE(read.samples.size(), 600u);
    EXPECT_GT(read.samples[2 * 299], read.samples[2 * 10]);  // the ramps rise, mixed
}

}  // namespace

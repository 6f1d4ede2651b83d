/*
 * Tests the player that speaks numbers as a queue of sound clips, by running it against a
 * recording audio backend and a simulated frame loop. The player is a process-wide singleton, so a
 * global environment creates it once and keeps what it preloaded, and the fixture then brings it
 * back to idle after each test. Each test hands the player clips or a number, steps frames, and
 * compares the recorded plays, notifications and log lines with times computed from a local table
 * of clip lengths. Frame numbers are the common unit: the clock the player reads is computed from
 * the frame count, so timing is repeatable and does not depend on the speed of the machine.
 */
#include "KpCCHelper/KpCCSoundNumber.h"
#include "KpUtility/KpUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/testing/RecordingAudio.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "engine/time/NotificationCenter.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The observers find the player's notifications by these names, so they must match what it posts;
// otherwise starts_ and ends_ stay empty and the sequence tests fail.
const char* const kStart = "KpCCSoundNumberEventPlayStart";
const char* const kEnd = "KpCCSoundNumberEventPlayEnd";

// The recorded lengths, typed in again here so that a wrong row in the
// player shows up as a timing difference.
const std::map<std::string, float>& catalogue() {
    // A std::map keeps its keys in byte order, and the preload test and the all-clips test take
    // their expected order straight from iterating it. An unordered container would break the
    // preload comparison.
    static const std::map<std::string, float> rows = {
        {"en_number_0.wav", 0.6f},        {"en_number_1.wav", 0.6f},
        {"en_number_2.wav", 0.6f},        {"en_number_3.wav", 0.6f},
        {"en_number_4.wav", 0.6f},        {"en_number_5.wav", 0.6f},
        {"en_number_6.wav", 0.7f},        {"en_number_7.wav", 0.6f},
        {"en_number_8.wav", 0.6f},        {"en_number_9.wav", 0.6f},
        {"en_number_10.wav", 0.6f},       {"en_number_11.wav", 0.8f},
        {"en_number_12.wav", 0.8f},       {"en_number_13.wav", 0.8f},
        {"en_number_14.wav", 0.8f},       {"en_number_15.wav", 0.8f},
        {"en_number_16.wav", 0.8f},       {"en_number_17.wav", 0.8f},
        {"en_number_18.wav", 0.8f},       {"en_number_19.wav", 0.8f},
        {"en_number_20.wav", 0.8f},       {"en_number_30.wav", 0.8f},
        {"en_number_40.wav", 0.8f},       {"en_number_50.wav", 0.8f},
        {"en_number_60.wav", 0.8f},       {"en_number_70.wav", 0.8f},
        {"en_number_80.wav", 0.8f},       {"en_number_90.wav", 0.8f},
        {"en_number_100.wav", 0.8f},      {"en_number_1k.wav", 0.8f},
        {"en_number_1kk.wav", 0.8f},      {"en_number_1kkk.wav", 0.8f},
        {"en_number_point.wav", 0.7f},    {"en_number_neg.wav", 0.8f},
        {"en_operator_and.wav", 0.6f},    {"en_operator_plus.wav", 0.8f},
        {"en_operator_minus.wav", 0.8f},  {"en_operator_times.wav", 0.8f},
        {"en_operator_divide.wav", 0.8f}, {"en_operator_equals.wav", 0.8f},
        {"zh_number_0.wav", 0.6f},        {"zh_number_1.wav", 0.6f},
        {"zh_number_2.wav", 0.6f},        {"zh_number_3.wav", 0.6f},
        {"zh_number_4.wav", 0.7f},        {"zh_number_5.wav", 0.6f},
        {"zh_number_6.wav", 0.6f},        {"zh_number_7.wav", 0.6f},
        {"zh_number_8.wav", 0.6f},        {"zh_number_9.wav", 0.7f},
        {"zh_number_10.wav", 0.8f},       {"zh_number_100.wav", 0.8f},
        {"zh_number_1k.wav", 0.8f},       {"zh_number_10k.wav", 0.8f},
        {"zh_number_100kk.wav", 0.8f},    {"zh_number_point.wav", 0.8f},
        {"zh_number_neg.wav", 0.8f},      {"zh_operator_plus.wav", 0.8f},
        {"zh_operator_minus.wav", 0.8f},  {"zh_operator_times.wav", 0.8f},
        {"zh_operator_divide.wav", 0.8f}, {"zh_operator_is.wav", 0.8f},
    };
    return rows;
}

// The voice's own lines; the audio engine may add warnings of its own.
std::vector<std::string> voiceLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // "Sound: [" marks the line for an accepted or dropped sequence, and a bare "[" the line
        // written when a queued clip starts.
        if (line.rfind("Sound: [", 0) == 0 || line.rfind("[", 0) == 0) out.push_back(line);
    }
    return out;
}

// Names missing from the table count as 1.0 s, the same fallback that is expected of the player.
// "en_number_21.wav" therefore yields 1.0, while "en_number_6.wav" yields 0.7.
float lengthOf(const std::string& clip) {
    auto it = catalogue().find(clip);
    return it == catalogue().end() ? 1.0f : it->second;
}

// The player is created once per process; what the audio engine saw at that
// moment is kept here before any test runs.
struct Creation {
    KpCCSoundNumber* first = nullptr;
    KpCCSoundNumber* second = nullptr;
    std::vector<engine::AudioEngine::Call> calls;
};
// The function-local static is built on first use, so it does not depend on the order in which
// namespace-scope objects are initialised.
Creation& creation() {
    static Creation c;
    return c;
}

// Registered from a namespace-scope initialiser, so GoogleTest runs SetUp before the first test.
// The framework owns the registered object and deletes it, so nothing here may do so.
class CreateVoiceOnce : public ::testing::Environment {
public:
    void SetUp() override {
        // The search paths have to be in place before the first shared() call, because that call
        // preloads the clips.
        engine::FileUtils::getInstance().setSearchPaths(
            {"class/home/sound/sound_number/en", "class/home/sound/sound_number/zh"});
        // The recorder must exist before the player is created to catch the preloads. It spans
        // both shared() calls, so a second round of preloading would show up in the saved list.
        engine::RecordingAudio audio;
        creation().first = KpCCSoundNumber::shared();
        creation().second = KpCCSoundNumber::shared();
        creation().calls = audio.calls();
    }
};
::testing::Environment* const kCreateVoiceOnce =
    ::testing::AddGlobalTestEnvironment(new CreateVoiceOnce);

// Virtual time: the frame loop at 60 fps and the voice's clock move
// together. Each test gets a later clock, as the wall clock would be.
class KpCCSoundNumberTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    static constexpr int kFps = 60;
    static constexpr unsigned long kTickFrames = 6;  // 0.1 s

    // Gives each test a fresh loop, clock, observers and recorder around the one shared player.
    void SetUp() override {
        // The static carries over between tests: the first starts at 1700000000, the next at
        // 1700010000. An end time the player still holds from an earlier test is then already
        // past, where a clock that jumped back could make the player look busy.
        static double nextBase = 1700000000.0;
        base_ = nextBase;
        nextBase += 10000.0;
        loop_ = std::make_unique<engine::HeadlessLoop>(engine::Director::getInstance(), kFps);
        // The lambda reads loop_ on each call, so the loop is created first. It also captures
        // this, which is why TearDown has to replace the clock before the fixture goes away.
        KpUtility::setClock([this] { return clockAtFrame(loop_->getFrameCount()); });
        voice_ = KpCCSoundNumber::shared();
        auto& centre = engine::NotificationCenter::getInstance();
        // The handlers store the frame at which a notification arrives, so tests can check the
        // moment as well as the count. The fixture's address is the observer key that TearDown
        // uses to remove both at once.
        centre.addObserver(this, kStart, [this](const engine::Value&) {
            starts_.push_back(loop_->getFrameCount());
        });
        centre.addObserver(
            this, kEnd, [this](const engine::Value&) { ends_.push_back(loop_->getFrameCount()); });
        audio_ = std::make_unique<engine::RecordingAudio>();
    }

    void TearDown() override {
        // The player outlives the test: let what plays run out (and its last
        // tick go) so that the next test starts idle.
        for (int i = 0; i < 100000 && voice_->isPlayingNumbers(); ++i) loop_->stepFrame();
        // One more tick interval lets a timer that is still scheduled fire and finish while the
        // loop, the clock and the recorder of this test still exist.
        loop_->stepFrames(kTickFrames);
        EXPECT_FALSE(voice_->isPlayingNumbers());
        audio_.reset();
        // The observer lambdas capture this fixture, so they must be gone before it is destroyed;
        // the notification centre is reached through a singleton and is not owned here.
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        KpUtility::setClock({});
    }

    // The clock that the voice reads at a frame; the frame loop may run
    // slower than the wall clock by clockRate_.
    double clockAtFrame(unsigned long frame) const {
        // A pure function of the frame number, so tests can ask for the clock at past and future
        // frames. At rate 1.0 frame 6 is base_ + 0.1, at rate 1.1 it is base_ + 0.11. Changing
        // clockRate_ shifts the time of all frames but frame 0, so set it before stepping.
        return base_ + clockRate_ * (static_cast<double>(frame) / kFps);
    }

    // One recorded play, with its time converted to a frame number so that it compares directly
    // with getFrameCount().
    struct Play {
        std::string file;
        unsigned long frame;
        unsigned int soundId;
    };
    // Besides converting the records, each call checks that every play used default settings: no
    // loop, pitch 1, pan 0, gain 1. Tests that fetch the plays get these checks without asking.
    std::vector<Play> plays() const {
        std::vector<Play> out;
        for (const auto& c : audio_->calls()) {
            if (c.kind != engine::AudioEngine::Call::Play) continue;
            // The recorded time is in seconds and may fall a hair below the exact frame, so it is
            // rounded: 5.9999 must become frame 6, where truncation would give 5.
            out.push_back(
                {c.file, static_cast<unsigned long>(std::lround(c.time * kFps)), c.soundId});
            EXPECT_FALSE(c.loop);
            EXPECT_FLOAT_EQ(c.pitch, 1.0f);
            EXPECT_FLOAT_EQ(c.pan, 0.0f);
            EXPECT_FLOAT_EQ(c.gain, 1.0f);
        }
        return out;
    }

    // When the clip started at `frame` gives the voice back.
    double endTimeOf(const std::string& clip, unsigned long frame) const {
        // Clip length plus a gap of 0.1 s, counted from the clock at the start. A 0.6 s clip
        // started at frame 6 is due at base_ + 0.1 + 0.6 + 0.1, which is base_ + 0.8.
        return lengthOf(clip) + clockAtFrame(frame) + 0.1;
    }

    // Checks a whole sequence accepted at `called`: the first clip on the
    // first tick, every later clip and the end notification on the first
    // tick whose clock has reached the previous clip's end time.
    void expectTimedSequence(const std::vector<std::string>& clips, unsigned long called,
                             const std::vector<Play>& played, unsigned long endFrame) {
        // The size check comes first because the loop indexes both lists with k. A failed ASSERT
        // leaves only this helper, not the calling test. The list must not be empty, since back()
        // is used below.
        ASSERT_EQ(played.size(), clips.size());
        for (size_t k = 0; k < clips.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "clip " << k << " " << clips[k]);
            EXPECT_EQ(played[k].file, clips[k]);
            // Ticks are counted from the call, not from frame 0: a phrase accepted at frame 7 has
            // ticks at 13, 19, 25 and so on.
            EXPECT_EQ((played[k].frame - called) % kTickFrames, 0u) << "not on a tick";
            if (k == 0) {
                EXPECT_EQ(played[k].frame, called + kTickFrames);
                continue;
            }
            const double due = endTimeOf(clips[k - 1], played[k - 1].frame);
            // The two checks enclose the play: the clock has reached the due time at this tick and
            // had not at the tick before. For a 0.6 s clip started at frame 6 that means frame 48,
            // or 54 if rounding leaves the clock just short. Comparing clocks accepts either,
            // where a fixed frame number would be fragile.
            EXPECT_GE(clockAtFrame(played[k].frame), due);
            EXPECT_LT(clockAtFrame(played[k].frame - kTickFrames), due);
        }
        SCOPED_TRACE("end notification");
        const double due = endTimeOf(clips.back(), played.back().frame);
        EXPECT_EQ((endFrame - called) % kTickFrames, 0u);
        // The end notification follows the same rule as a further clip would, measured from the
        // last clip played.
        EXPECT_GE(clockAtFrame(endFrame), due);
        EXPECT_LT(clockAtFrame(endFrame - kTickFrames), due);
    }

    // Waits for one more end notification than there was on entry, so it works however many are
    // already stored. The frame limit turns a player that does not finish into a failure instead
    // of a hang. The ASSERT returns only from here, so callers that go on to use ends_.at(0) get
    // an exception rather than a read past the end.
    void runUntilEnd() {
        const size_t before = ends_.size();
        for (int i = 0; i < 100000 && ends_.size() == before; ++i) loop_->stepFrame();
        ASSERT_GT(ends_.size(), before) << "no end notification";
    }

    double base_ = 0.0;
    double clockRate_ = 1.0;
    std::unique_ptr<engine::HeadlessLoop> loop_;
    // Points to the shared instance, which the fixture does not own and must not delete.
    KpCCSoundNumber* voice_ = nullptr;
    std::unique_ptr<engine::RecordingAudio> audio_;
    // Frame numbers at which start and end notifications arrived, in order of arrival.
    std::vector<unsigned long> starts_;
    std::vector<unsigned long> ends_;
};

TEST_F(KpCCSoundNumberTest, CreationPreloadsEveryCatalogueClipOnceInKeyOrder) {
    ASSERT_NE(creation().first, nullptr);
    // Both shared() calls must return the same object, and the fixture must see that one too.
    EXPECT_EQ(creation().first, creation().second);
    EXPECT_EQ(voice_, creation().first);

    std::vector<std::string> expected;
    for (const auto& row : catalogue()) expected.push_back(row.first);
    // Guards the local table itself: a row lost or added by mistake is reported here before the
    // comparison with the player.
    ASSERT_EQ(expected.size(), 62u);
    // Plain byte order: "en_number_10.wav" before "en_number_2.wav".
    EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
    std::vector<std::string> preloaded;
    for (const auto& c : creation().calls) {
        EXPECT_EQ(c.kind, engine::AudioEngine::Call::Preload) << c.file;
        preloaded.push_back(c.file);
    }
    // Comparing whole vectors checks order, completeness and duplicates together.
    EXPECT_EQ(preloaded, expected);
}

// The result says whether the text is a valid key, not whether a sound was heard: "3" with no
// language returns true and plays nothing, while "x" with no language returns false.
TEST_F(KpCCSoundNumberTest, SingleClipsPlayAtOnceOrRefuse) {
    enum Op { Digit, Operator };
    struct Case {
        Op op;
        const char* text;
        KpCCSoundNumberLanguage language;
        bool result;
        const char* played;  // nullptr: nothing
    };
    const auto none = KpCCSoundNumberLanguageNone;
    const auto zh = KpCCSoundNumberLanguageChinese;
    const auto en = KpCCSoundNumberLanguageEnglish;
    // A value outside the named languages. Single keys treat it like no language, accepted but
    // silent, whereas soundNumber refuses such a value.
    const auto other = static_cast<KpCCSoundNumberLanguage>(7);
    const std::vector<Case> table = {
        {Digit, "5", zh, true, "zh_number_5.wav"},
        {Digit, "0", en, true, "en_number_0.wav"},
        {Digit, "9", zh, true, "zh_number_9.wav"},
        {Digit, "-", en, true, "en_number_neg.wav"},
        {Digit, ".", zh, true, "zh_number_point.wav"},
        {Digit, "12", en, false, nullptr},
        {Digit, "", en, false, nullptr},
        {Digit, "/", en, false, nullptr},
        {Digit, "+", zh, false, nullptr},
        {Digit, "3", none, true, nullptr},
        {Digit, "3", other, true, nullptr},
        {Digit, "x", none, false, nullptr},
        {Operator, "+", en, true, "en_operator_plus.wav"},
        {Operator, "-", zh, true, "zh_operator_minus.wav"},
        {Operator, "*", en, true, "en_operator_times.wav"},
        {Operator, "/", zh, true, "zh_operator_divide.wav"},
        {Operator, "=", en, true, "en_operator_equals.wav"},
        {Operator, "=", zh, true, "zh_operator_equals.wav"},
        {Operator, "5", en, false, nullptr},
        {Operator, "==", en, false, nullptr},
        {Operator, "", zh, false, nullptr},
        {Operator, "+", none, true, nullptr},
        {Operator, "?", none, false, nullptr},
    };
    engine::LogCapture log;
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << (c.op == Digit ? "digit '" : "operator '") << c.text
                                        << "' language " << c.language);
        // Cleared for each row, so the files seen below come from this call alone.
        audio_->clear();
        const bool result = c.op == Digit ? voice_->soundOneDigit(c.text, c.language)
                                          : voice_->soundOneOperator(c.text, c.language);
        EXPECT_EQ(result, c.result);
        const auto files = audio_->playedFiles();
        if (c.played == nullptr) {
            EXPECT_TRUE(files.empty());
        } else {
            EXPECT_EQ(files, std::vector<std::string>{c.played});
        }
    }
    // Single clips are no sequence: no notification, no log line, no tick.
    EXPECT_TRUE(starts_.empty());
    EXPECT_TRUE(voiceLines(log).empty());
    EXPECT_FALSE(voice_->isPlayingNumbers());
    // One second is ten tick intervals, long enough for a wrongly scheduled tick to show itself.
    loop_->advance(1.0);
    EXPECT_TRUE(ends_.empty());
}

TEST_F(KpCCSoundNumberTest, OneClipSequence) {
    engine::LogCapture log;
    std::vector<std::string> clips = {"en_number_7.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(clips));
    // The start notification is posted inside the call itself, at frame 0, before any clip has
    // played.
    EXPECT_EQ(starts_, std::vector<unsigned long>{0});
    ASSERT_EQ(voiceLines(log).size(), 1u);
    EXPECT_EQ(voiceLines(log)[0], "Sound: [en_number_7.wav; ]");
    EXPECT_TRUE(voice_->isPlayingNumbers());

    // Accepting a sequence plays nothing yet. Five frames stay silent and the sixth brings the
    // first tick, which starts the clip.
    loop_->stepFrames(kTickFrames - 1);
    EXPECT_TRUE(audio_->playedFiles().empty());
    loop_->stepFrame();
    ASSERT_EQ(audio_->playedFiles(), clips);
    // Queue empty, but the clip's time runs.
    EXPECT_TRUE(voice_->isPlayingNumbers());

    runUntilEnd();
    ASSERT_EQ(ends_.size(), 1u);
    expectTimedSequence(clips, 0, plays(), ends_[0]);

    // The tick line carries the engine's id and the clock it read.
    const Play p = plays()[0];
    char expected[160];
    // The player prints three decimals, so the expected text is built with the same format from
    // the computed times.
    std::snprintf(expected, sizeof expected, "[%s], ret = %d, now = %.3f, end = %.3f",
                  p.file.c_str(), static_cast<int>(p.soundId), clockAtFrame(p.frame),
                  endTimeOf(p.file, p.frame));
    ASSERT_EQ(voiceLines(log).size(), 2u);
    EXPECT_EQ(voiceLines(log)[1], expected);

    // The end tick unscheduled itself: nothing more happens.
    loop_->advance(2.0);
    EXPECT_EQ(ends_.size(), 1u);
    EXPECT_EQ(audio_->playedFiles().size(), 1u);
    EXPECT_EQ(voiceLines(log).size(), 2u);
}

TEST_F(KpCCSoundNumberTest, PhraseClipsStartOnTheFirstTickAfterEachEndTime) {
    // With the call at frame 7 the first clip must start at frame 13. A timer aligned to frame 0
    // would fire at frame 12 and be caught.
    loop_->stepFrames(7);  // not on a tenth of a second
    const unsigned long called = loop_->getFrameCount();
    std::vector<std::string> clips = {"en_number_1.wav", "en_number_100.wav", "en_operator_and.wav",
                                      "en_number_5.wav"};
    engine::LogCapture log;
    ASSERT_TRUE(voice_->soundFilenameArray(clips));
    EXPECT_EQ(starts_, std::vector<unsigned long>{called});
    runUntilEnd();
    const auto played = plays();
    expectTimedSequence(clips, called, played, ends_.at(0));
    // At least the clip's length plus the gap between starts.
    for (size_t k = 1; k < played.size(); ++k) {
        // Measured in loop seconds, independently of the clock helper. After the 0.6 s clip the
        // next start lies between 0.7 s and 0.8 s later: the gap is added, then up to one tick of
        // waiting. The 1e-6 absorbs rounding.
        const double apart = (played[k].frame - played[k - 1].frame) / double(kFps);
        EXPECT_GE(apart + 1e-6, lengthOf(clips[k - 1]) + 0.1);
        EXPECT_LT(apart, lengthOf(clips[k - 1]) + 0.1 + 0.1 + 1e-6);
    }
    ASSERT_EQ(voiceLines(log).size(), 1 + clips.size());
    EXPECT_EQ(voiceLines(log)[0],
              "Sound: [en_number_1.wav; en_number_100.wav; en_operator_and.wav; "
              "en_number_5.wav; ]");
    for (size_t k = 0; k < clips.size(); ++k) {
        EXPECT_EQ(voiceLines(log)[k + 1].rfind("[" + clips[k] + "], ret = ", 0), 0u)
            << voiceLines(log)[k + 1];
    }
}

// The log line shows now and end of every clip: their difference is the
// clip's catalogue length plus the gap, 1.0 s for a name it does not know.
TEST_F(KpCCSoundNumberTest, EveryCatalogueClipIsGivenItsLengthPlusTheGap) {
    std::vector<std::string> clips;
    for (const auto& row : catalogue()) clips.push_back(row.first);
    // Neither this name nor the next is in the table, so both exercise the 1.0 s fallback.
    clips.push_back("en_number_21.wav");
    clips.push_back("zh_operator_equals.wav");
    engine::LogCapture log;
    ASSERT_TRUE(voice_->soundFilenameArray(clips));
    runUntilEnd();
    expectTimedSequence(clips, 0, plays(), ends_.at(0));
    const auto lines = voiceLines(log);
    ASSERT_EQ(lines.size(), clips.size() + 1);
    for (size_t k = 0; k < clips.size(); ++k) {
        SCOPED_TRACE(clips[k]);
        char name[64] = {0};
        int ret = 0;
        double now = 0, end = 0;
        // The scan set stops at the closing bracket, and the width of 63 leaves room for the
        // terminator in name. All four fields must parse, hence the 4.
        ASSERT_EQ(std::sscanf(lines[k + 1].c_str(), "[%63[^]]], ret = %d, now = %lf, end = %lf",
                              name, &ret, &now, &end),
                  4)
            << lines[k + 1];
        EXPECT_EQ(clips[k], name);
        // Both times are printed to three decimals, so each may be off by 0.0005 and their
        // difference by 0.001; the tolerance sits just above that.
        EXPECT_NEAR(end - now, lengthOf(clips[k]) + 0.1, 0.0011);
    }
}

TEST_F(KpCCSoundNumberTest, SecondSequenceWhilePlayingIsLoggedAndDropped) {
    std::vector<std::string> first = {"zh_number_1.wav", "zh_number_10k.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(first));
    loop_->stepFrames(kTickFrames);  // first clip plays
    {
        engine::LogCapture log;
        // The refused number is still converted and logged as a "Sound:" line, so that line alone
        // does not prove that a phrase was accepted; the return value does.
        EXPECT_FALSE(voice_->soundNumber("12", KpCCSoundNumberLanguageEnglish));
        ASSERT_EQ(voiceLines(log).size(), 1u);
        EXPECT_EQ(voiceLines(log)[0], "Sound: [en_number_12.wav; ]");
    }
    // Still playing after the last clip started: also refused.
    loop_->stepFrames(8 * kTickFrames);
    ASSERT_EQ(audio_->playedFiles(), first);
    ASSERT_TRUE(voice_->isPlayingNumbers());
    std::vector<std::string> other = {"en_number_1.wav"};
    EXPECT_FALSE(voice_->soundFilenameArray(other));

    runUntilEnd();
    // The two refused calls must leave no trace: one start, one end, and the first phrase's timing
    // unchanged.
    EXPECT_EQ(starts_.size(), 1u);
    EXPECT_EQ(ends_.size(), 1u);
    expectTimedSequence(first, 0, plays(), ends_[0]);
}

TEST_F(KpCCSoundNumberTest, PlayingIsOverAtTheEndTimeBeforeTheEndTick) {
    std::vector<std::string> clips = {"zh_number_5.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(clips));
    loop_->stepFrames(kTickFrames);
    ASSERT_EQ(audio_->playedFiles().size(), 1u);
    const double end = endTimeOf(clips[0], plays()[0].frame);
    // Looks one frame ahead, so the loop stops on the last frame before the end time and the step
    // after it crosses the limit.
    while (clockAtFrame(loop_->getFrameCount() + 1) < end) {
        loop_->stepFrame();
        ASSERT_TRUE(voice_->isPlayingNumbers()) << "frame " << loop_->getFrameCount();
    }
    // From the first frame whose clock reaches the end time the voice is
    // free, whether or not the end tick has run on that frame.
    loop_->stepFrame();
    EXPECT_FALSE(voice_->isPlayingNumbers());
}

// The frame loop runs behind the wall clock here (a busy device), so the
// end time passes between two ticks: a phrase accepted in that gap plays
// on the tick that would have ended the first one.
TEST_F(KpCCSoundNumberTest, SequenceAcceptedInTheGapTakesOverTheLastTick) {
    // Set while the loop is at frame 0, where the rate has no effect on the clock, so time does
    // not jump.
    clockRate_ = 1.1;
    std::vector<std::string> first = {"en_number_7.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(first));
    loop_->stepFrames(kTickFrames);
    ASSERT_EQ(audio_->playedFiles(), first);
    while (voice_->isPlayingNumbers()) loop_->stepFrame();
    // The clip starts at frame 6, clock base_ + 0.11, and is due at base_ + 0.81. Frame 44 is
    // still short of that and frame 45 reads base_ + 0.825, so the voice becomes free at 45,
    // between the ticks at 42 and 48.
    const unsigned long accepted = loop_->getFrameCount();
    ASSERT_NE(accepted % kTickFrames, 0u) << "not in the gap between end time and tick";
    ASSERT_TRUE(ends_.empty());

    std::vector<std::string> second = {"zh_number_5.wav", "zh_number_6.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(second));
    EXPECT_EQ(starts_, (std::vector<unsigned long>{0, accepted}));
    // Integer division rounds down to the last tick, and adding one gives the next: 45 / 6 is 7,
    // so the result is 48. A timer restarted by the call would fire at 51 instead.
    const unsigned long nextTick = (accepted / kTickFrames + 1) * kTickFrames;
    // Stops one frame before the tick to show that nothing plays early.
    loop_->stepFrames(nextTick - accepted - 1);
    EXPECT_EQ(audio_->playedFiles().size(), 1u);
    loop_->stepFrame();
    // The old tick, phase kept: not a new timer one interval after the call.
    ASSERT_EQ(audio_->playedFiles(),
              (std::vector<std::string>{"en_number_7.wav", "zh_number_5.wav"}));
    EXPECT_TRUE(ends_.empty());

    runUntilEnd();
    const auto played = plays();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[1].frame, nextTick);
    // expectTimedSequence does not fit here, because it expects the first clip a full interval
    // after the call, and this one comes after only three frames. The same enclosing checks are
    // therefore written out.
    const double due = endTimeOf(second[0], played[1].frame);
    EXPECT_GE(clockAtFrame(played[2].frame), due);
    EXPECT_LT(clockAtFrame(played[2].frame - kTickFrames), due);
    EXPECT_EQ(played[2].frame % kTickFrames, 0u);
    // One end notification, for the phrase that took over.
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_GT(ends_[0], played[2].frame);
    loop_->advance(2.0);
    EXPECT_EQ(ends_.size(), 1u);
}

TEST_F(KpCCSoundNumberTest, SoundNumberPlaysTheReadingOfEachLanguage) {
    struct Case {
        const char* text;
        KpCCSoundNumberLanguage language;
    };
    const std::vector<Case> table = {{"-1,005.25", KpCCSoundNumberLanguageEnglish},
                                     {"-1,005.25", KpCCSoundNumberLanguageChinese},
                                     {"120045", KpCCSoundNumberLanguageChinese}};
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.text << " language " << c.language);
        std::vector<std::string> reading;
        // The expected clips come from the player's own conversion, so this test shows that
        // soundNumber plays that reading in full and on time, not that the reading itself is
        // correct.
        ASSERT_TRUE(c.language == KpCCSoundNumberLanguageEnglish
                        ? voice_->numberToFilenameArrayInEnglish(c.text, reading)
                        : voice_->numberToFilenameArrayInChinese(c.text, reading));
        // Earlier rows are dropped so that plays() and ends_.at(0) refer to this row only, while
        // the frame count runs on and called marks the new origin.
        audio_->clear();
        ends_.clear();
        const unsigned long called = loop_->getFrameCount();
        ASSERT_TRUE(voice_->soundNumber(c.text, c.language));
        runUntilEnd();
        expectTimedSequence(reading, called, plays(), ends_.at(0));
        // Lets the finished phrase's timer go before the next row, so that the row gets ticks
        // counted from its own call.
        loop_->stepFrames(kTickFrames);
    }
}

TEST_F(KpCCSoundNumberTest, RefusedNumbersStartNothing) {
    struct Case {
        const char* text;
        KpCCSoundNumberLanguage language;
    };
    // Covers a missing or unknown language, exponent notation in either case, and a magnitude of
    // ten to the twelfth with either sign.
    const std::vector<Case> table = {
        {"3", KpCCSoundNumberLanguageNone},
        {"3", static_cast<KpCCSoundNumberLanguage>(3)},
        {"1e5", KpCCSoundNumberLanguageEnglish},
        {"1.235e+09", KpCCSoundNumberLanguageChinese},
        {"1000000000000", KpCCSoundNumberLanguageEnglish},
        {"-1000000000000", KpCCSoundNumberLanguageChinese},
    };
    engine::LogCapture log;
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.text << " language " << c.language);
        EXPECT_FALSE(voice_->soundNumber(c.text, c.language));
    }
    EXPECT_FALSE(voice_->soundNumberInEnglish("2E3"));
    EXPECT_FALSE(voice_->soundNumberInChinese("2E3"));
    // These refusals come before the "Sound:" line is written, unlike a refusal because the voice
    // is busy, which does log.
    EXPECT_TRUE(voiceLines(log).empty());
    EXPECT_TRUE(starts_.empty());
    EXPECT_FALSE(voice_->isPlayingNumbers());
    loop_->advance(1.0);
    EXPECT_TRUE(audio_->playedFiles().empty());
    EXPECT_TRUE(ends_.empty());
}

// An empty list is still a sequence: start now, end on the first tick.
TEST_F(KpCCSoundNumberTest, EmptyListStartsAndEndsOnTheFirstTick) {
    engine::LogCapture log;
    std::vector<std::string> none;
    ASSERT_TRUE(voice_->soundFilenameArray(none));
    EXPECT_EQ(voiceLines(log), std::vector<std::string>{"Sound: []"});
    EXPECT_EQ(starts_, std::vector<unsigned long>{0});
    // With no clip there is no playing time, so the voice reports idle at once even though the
    // tick that posts the end is still to come.
    EXPECT_FALSE(voice_->isPlayingNumbers());
    loop_->stepFrames(kTickFrames);
    EXPECT_EQ(ends_, std::vector<unsigned long>{kTickFrames});
    EXPECT_TRUE(audio_->playedFiles().empty());
}

// Key clips overlap a phrase without touching its queue or timing.
TEST_F(KpCCSoundNumberTest, SingleClipsDuringAPhraseLeaveItAlone) {
    std::vector<std::string> clips = {"en_number_2.wav", "en_number_1k.wav"};
    ASSERT_TRUE(voice_->soundFilenameArray(clips));
    // Frame 8 is two frames after the first clip started, so the key sounds fall in the middle of
    // it.
    loop_->stepFrames(kTickFrames + 2);
    EXPECT_TRUE(voice_->soundOneDigit("4", KpCCSoundNumberLanguageEnglish));
    EXPECT_TRUE(voice_->soundOneOperator("+", KpCCSoundNumberLanguageChinese));
    EXPECT_TRUE(voice_->isPlayingNumbers());
    runUntilEnd();
    std::vector<Play> phrase;
    for (const auto& p : plays()) {
        // The two key clips do not occur in the phrase, so filtering by name leaves exactly the
        // queued plays for the timing check. The total of four below confirms that both keys did
        // sound.
        if (p.file != "en_number_4.wav" && p.file != "zh_operator_plus.wav") phrase.push_back(p);
    }
    EXPECT_EQ(plays().size(), 4u);
    expectTimedSequence(clips, 0, phrase, ends_.at(0));
    EXPECT_EQ(starts_.size(), 1u);
}

}  // namespace

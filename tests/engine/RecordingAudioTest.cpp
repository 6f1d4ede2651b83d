/*
 * Drives the shared audio engine while a recorder listens, then compares the recorded calls with
 * those made. A recorder starts listening when it is built and stops when it goes out of scope,
 * handing calls on to the observer that was there before it. The loop steps frames between calls,
 * so that the recorded times differ and can be checked against the director's clock.
 */
#include "engine/backends/testing/RecordingAudio.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioEngine;

// Members are built in the order declared: the engine needs the folder's path and the loop needs
// the engine's director, so the order must stay. SetUp runs after all three and fills the folder
// before the test body starts.
class RecordingAudioTest : public testing::Test {
protected:
    void SetUp() override {
        folder.write("a.wav", testsupport::TestWav::constant16(1, 44100, 10, 1));
        folder.write("b.wav", testsupport::TestWav::constant16(1, 44100, 10, 1));
    }
    testsupport::TempFolder folder;
    // A fresh engine for each test that finds the folder's files.
    testsupport::TestEngineContext engine_{folder.path()};
    engine::HeadlessLoop loop{engine::Director::getInstance(), 60};
};

TEST_F(RecordingAudioTest, RecordsEveryCallWithItsArgumentsAndFrameTime) {
    AudioEngine& audio = AudioEngine::getInstance();
    engine::RecordingAudio recording;
    engine::LogCapture quiet;  // the missing file's warning

    audio.preloadEffect("a.wav");
    loop.stepFrames(6);
    // Read between the steps and the call, so it is the time the next recorded call must carry.
    const double t1 = engine::Director::getInstance().getTotalTime();
    const unsigned int id = audio.playEffect("b.wav", true, 1.5f, -0.5f, 0.8f);
    loop.stepFrames(3);
    const double t2 = engine::Director::getInstance().getTotalTime();
    // A call that cannot play is recorded all the same, with sound id 0 and the default arguments.
    audio.playEffect("missing.wav");
    audio.stopEffect(id);
    audio.preloadEffect("b.wav");

    const auto& calls = recording.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, AudioEngine::Call::Preload);
    EXPECT_EQ(calls[0].file, "a.wav");
    // No frame had been stepped yet.
    EXPECT_DOUBLE_EQ(calls[0].time, 0.0);

    EXPECT_EQ(calls[1].kind, AudioEngine::Call::Play);
    EXPECT_EQ(calls[1].file, "b.wav");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_FLOAT_EQ(calls[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[1].gain, 0.8f);
    EXPECT_EQ(calls[1].soundId, id);
    EXPECT_NE(id, 0u);
    EXPECT_GT(t1, 0.0);
    EXPECT_DOUBLE_EQ(calls[1].time, t1);

    EXPECT_EQ(calls[2].file, "missing.wav");
    EXPECT_FALSE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].pitch, 1.0f);
    EXPECT_FLOAT_EQ(calls[2].gain, 1.0f);
    EXPECT_EQ(calls[2].soundId, 0u);
    EXPECT_DOUBLE_EQ(calls[2].time, t2);

    EXPECT_EQ(calls[3].kind, AudioEngine::Call::Stop);
    EXPECT_EQ(calls[3].soundId, id);

    EXPECT_EQ(recording.playedFiles(), (std::vector<std::string>{"b.wav", "missing.wav"}));
    EXPECT_EQ(recording.preloadedFiles(), (std::vector<std::string>{"a.wav", "b.wav"}));
    recording.clear();
    EXPECT_TRUE(recording.calls().empty());
    audio.playEffect("a.wav");
    EXPECT_EQ(recording.playedFiles(), std::vector<std::string>{"a.wav"});
}

// Three observers are stacked here: a plain callback, then two recorders in nested scopes.
TEST_F(RecordingAudioTest, NestsAndPutsThePreviousObserverBack) {
    AudioEngine& audio = AudioEngine::getInstance();
    std::vector<std::string> outerSeen;
    // The callback refers to a local vector, so the previous observer must be put back before the
    // test ends.
    auto before = audio.setCallObserver(
        [&](const AudioEngine::Call& call) { outerSeen.push_back(call.file); });
    {
        engine::RecordingAudio outer;
        audio.playEffect("a.wav");
        {
            engine::RecordingAudio inner;
            audio.playEffect("b.wav");
            EXPECT_EQ(inner.playedFiles(), std::vector<std::string>{"b.wav"});
        }
        audio.preloadEffect("a.wav");
        // The outer recorder also has the call made while the inner one was listening.
        EXPECT_EQ(outer.playedFiles(), (std::vector<std::string>{"a.wav", "b.wav"}));
        EXPECT_EQ(outer.preloadedFiles(), std::vector<std::string>{"a.wav"});
    }
    audio.playEffect("b.wav");
    // Every call reached the first observer, the last one directly.
    EXPECT_EQ(outerSeen, (std::vector<std::string>{"a.wav", "b.wav", "a.wav", "b.wav"}));
    audio.setCallObserver(std::move(before));
}

}  // namespace

/*
 * Tests the SDL audio device both directly with a mixer and through the audio engine. The device
 * opens on first use, and its own thread then pulls sound from the mixer, so the test has to wait
 * for the effect of a command. SDL's driver is chosen through an environment variable, which lets
 * the tests run without sound hardware or make the opening fail on purpose. In the failing cases
 * the engine still hands out ids, and a single warning is logged.
 */
#include "engine/backends/sdl2/SdlAudioOutput.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl2/SdlAudioLibrary.h"
#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"
#include "support/TestWav.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::AudioEngine;
using engine::SdlAudioOutput;

// Sets an environment variable for one scope, putting the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the memory getenv points to may change with the next
        // setenv.
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Tells a variable that was not set from one set to an empty string, as the first has to be
    // removed again and the second restored.
    bool hadOld_ = false;
    std::string old_;
};

class SdlAudioOutputTest : public testing::Test {
protected:
    void SetUp() override {
        folder.write("key.wav", testsupport::TestWav::constant16(1, 44100, 2000, 3000));
    }
    testsupport::TempFolder folder;
    // A fresh engine for each test that finds the folder's files.
    testsupport::TestEngineContext engine_{folder.path()};
};

TEST_F(SdlAudioOutputTest, OpensOnFirstUseWithSmallBuffersAndTheCallbackPullsTheMixer) {
    // Declared first and so destroyed last: the variable stays set for as long as the device
    // exists. The mixer comes before the output for the same reason, as the device thread reads
    // from it.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    engine::Mixer mixer(44100);
    SdlAudioOutput out(44100);
    out.attach(&mixer);
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(out.getSampleRate(), 44100);

    auto buffer = std::make_shared<engine::SoundBuffer>();
    // 2000 mono samples at 44100 per second last about 45 ms. A voice played once could be over
    // before the wait below saw it, which is why it is looped.
    ASSERT_TRUE(buffer->loadFromSamples(std::vector<int16_t>(2000, 3000), 1, 44100));
    // The first sync opens the device; constructing the output and attaching the mixer did not.
    out.sync(0.0);
    ASSERT_TRUE(out.isOpen());
    EXPECT_GT(out.getBufferFrames(), 0);
    // 512 frames at 44100 per second are under 12 ms of sound, which bounds the delay a buffer
    // adds.
    EXPECT_LE(out.getBufferFrames(), 512);

    // A looping voice shows up in the mixer once the device thread has
    // applied the command; stopping it takes it out again.
    mixer.play(1, buffer, true, 1.0f, 0.0f, 1.0f);
    // Polls, because the count changes on the device thread. The deadline turns a stuck device
    // into a failed comparison instead of an endless loop, and the count returned is what the
    // failure message shows.
    auto waitFor = [&](size_t voices) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mixer.getVoiceCount() != voices && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return mixer.getVoiceCount();
    };
    EXPECT_EQ(waitFor(1), 1u);
    mixer.stop(1);
    EXPECT_EQ(waitFor(0), 0u);
    out.attach(nullptr);  // the device keeps running on silence
}

TEST_F(SdlAudioOutputTest, ThroughTheEngineThePlayGoesToTheDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioEngine::getInstance().setOutput(std::make_unique<SdlAudioOutput>());
    // The engine owns the output, so this pointer is good only until the next setOutput.
    auto* out = static_cast<SdlAudioOutput*>(AudioEngine::getInstance().getOutput());
    EXPECT_FALSE(out->isOpen());
    EXPECT_TRUE(AudioEngine::getInstance().preloadEffect("key.wav"));
    EXPECT_FALSE(out->isOpen());  // preloading is not playing
    EXPECT_NE(AudioEngine::getInstance().playEffect("key.wav"), 0u);
    EXPECT_TRUE(out->isOpen());
    AudioEngine::getInstance().setOutput(nullptr);  // closes the device while it may be mixing
}

TEST_F(SdlAudioOutputTest, WithoutADeviceOneWarningAndSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");
    AudioEngine::getInstance().setOutput(std::make_unique<SdlAudioOutput>());
    auto* out = static_cast<SdlAudioOutput*>(AudioEngine::getInstance().getOutput());
    // Captured from here on, so the lines counted below come from the plays and the stop, not from
    // the setup.
    engine::LogCapture log;
    EXPECT_NE(AudioEngine::getInstance().playEffect("key.wav"), 0u);
    EXPECT_NE(AudioEngine::getInstance().playEffect("key.wav", true), 0u);
    AudioEngine::getInstance().stopAllEffects();
    EXPECT_FALSE(out->isOpen());
    // Two plays but one line: the failed opening is reported once and not for every sound.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no audio device"), std::string::npos) << log.lines()[0];
}

// Without SDL the device stays closed with one warning naming the library;
// the engine goes on playing (ids, voices) into silence.
TEST_F(SdlAudioOutputTest, WithoutSdlOneWarningNamingTheLibraryAndSilence) {
    const engine::SdlAudioLibrary missing("libvocalino-no-such-sdl.so.0");
    AudioEngine::getInstance().setOutput(std::make_unique<SdlAudioOutput>(44100, missing));
    auto* out = static_cast<SdlAudioOutput*>(AudioEngine::getInstance().getOutput());
    engine::LogCapture log;
    EXPECT_NE(AudioEngine::getInstance().playEffect("key.wav"), 0u);
    EXPECT_NE(AudioEngine::getInstance().playEffect("key.wav", true), 0u);
    AudioEngine::getInstance().stopAllEffects();
    EXPECT_FALSE(out->isOpen());
    // A device that was not opened reports no buffer size.
    EXPECT_EQ(out->getBufferFrames(), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no audio device"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("libvocalino-no-such-sdl.so.0"), std::string::npos)
        << log.lines()[0];
    // Drops the output while the library object it was built with still exists.
    AudioEngine::getInstance().setOutput(nullptr);
}

}  // namespace

#include "engine/audio/AudioEngine.h"
#include "engine/backends/offline/WavRenderOutput.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "support/engine/TestEngineContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kVoiceFolders[] = {"class/home/sound/sound_number/en",
                                     "class/home/sound/sound_number/zh"};

void useAppSearchPaths() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!std::getenv("VOCALINO_RESOURCES")) {
        files.setResourceRoot(std::string(VOCALINO_SOURCE_DIR) + "/resources");
    }
    files.setSearchPaths({kVoiceFolders[0], kVoiceFolders[1], "class/home/sound", "class/common"});
}

std::vector<std::string> voiceClips() {
    std::vector<std::string> names;
    const std::string root = engine::FileUtils::getInstance().getResourceRoot();
    for (const char* folder : kVoiceFolders) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder, ec)) {
            if (entry.path().extension() == ".wav") names.push_back(entry.path().filename());
        }
    }
    return names;
}

// A key press: one preloaded clip asked for, with no output (as in tests).
void BM_PlayEffectRequest(benchmark::State& state) {
    testsupport::TestEngineContext engine;
    useAppSearchPaths();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (!audio.preloadEffect("en_number_7.wav")) {
        state.SkipWithError("en_number_7.wav not found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(audio.playEffect("en_number_7.wav"));
}
BENCHMARK(BM_PlayEffectRequest);

// The same request handed to a running device's mixer, then stopped, so
// voices do not pile up in the device thread.
void BM_PlayAndStopEffectOnDevice(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    testsupport::TestEngineContext engine;
    useAppSearchPaths();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.setOutput(std::make_unique<engine::SdlAudioOutput>());
    if (!audio.preloadEffect("en_number_7.wav")) {
        state.SkipWithError("en_number_7.wav not found");
        return;
    }
    audio.stopEffect(0);  // opens the device outside the timing
    for (auto _ : state) audio.stopEffect(audio.playEffect("en_number_7.wav"));
}
BENCHMARK(BM_PlayAndStopEffectOnDevice);

// Start-up's share of the engine: reading and decoding every voice clip,
// read into memory (as long-running programs do) or mapped (arg 1, as the
// one-shot render does).
void BM_PreloadAllVoiceClips(benchmark::State& state) {
    std::optional<testsupport::TestEngineContext> engine;
    engine.emplace();
    useAppSearchPaths();
    const std::vector<std::string> clips = voiceClips();
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();  // an engine that has decoded nothing yet
        engine.emplace();
        useAppSearchPaths();
        engine::AudioEngine& audio = engine::AudioEngine::getInstance();
        audio.setMappedFiles(state.range(0) != 0);
        state.ResumeTiming();
        for (const auto& clip : clips) benchmark::DoNotOptimize(audio.preloadEffect(clip));
    }
    state.counters["clips"] = static_cast<double>(clips.size());
}
BENCHMARK(BM_PreloadAllVoiceClips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Offline rendering of a twelve-digit reading, as `vocalino speak --wav`
// does it: the clips one after the other on virtual time, mixed into a WAV
// file of some fifteen seconds.
void BM_RenderPhraseToWav(benchmark::State& state) {
    testsupport::TestEngineContext engine;
    useAppSearchPaths();
    const std::vector<std::string> phrase = {
        "en_number_9.wav",    "en_number_100.wav",   "en_number_80.wav",  "en_number_7.wav",
        "en_number_1kkk.wav", "en_number_6.wav",     "en_number_100.wav", "en_number_50.wav",
        "en_number_4.wav",    "en_number_1kk.wav",   "en_number_3.wav",   "en_number_100.wav",
        "en_number_20.wav",   "en_number_1.wav",     "en_number_1k.wav",  "en_operator_and.wav",
        "en_number_12.wav",   "en_number_point.wav", "en_number_5.wav"};
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.setMappedFiles(true);  // as `speak --wav` loads them
    for (const auto& clip : phrase) {
        if (!audio.preloadEffect(clip)) {
            state.SkipWithError((clip + " not found").c_str());
            return;
        }
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "vocalino-bench-phrase.wav").string();
    engine::Director& director = engine::Director::getInstance();
    engine::HeadlessLoop loop(director, 60);
    for (auto _ : state) {
        audio.setOutput(std::make_unique<engine::WavRenderOutput>(44100, director.getTotalTime()));
        auto* render = static_cast<engine::WavRenderOutput*>(audio.getOutput());
        for (const auto& clip : phrase) {
            audio.playEffect(clip);
            loop.advance(0.8);
        }
        if (!render->finish(path)) {
            state.SkipWithError("cannot write the WAV file");
            break;
        }
        state.counters["seconds"] = static_cast<double>(render->getFrameCount()) / 44100;
        audio.setOutput(nullptr);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderPhraseToWav)->Unit(benchmark::kMillisecond);

}  // namespace

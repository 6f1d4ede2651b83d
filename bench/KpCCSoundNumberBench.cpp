#include "KpCCHelper/KpCCSoundNumber.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/engine/TestEngineContext.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

void useClipFolders() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(VOCALINO_SOURCE_DIR "/resources");
    files.setSearchPaths({"class/home/sound/sound_number/en", "class/home/sound/sound_number/zh"});
}

// The speak key on a full display: twelve digits and a fraction.
const char* const kLongNumber = "987,654,321,098.765";

void BM_ReadNumberInEnglish(benchmark::State& state) {
    testsupport::TestEngineContext engine;
    useClipFolders();
    KpCCSoundNumber* voice = KpCCSoundNumber::shared();
    std::vector<std::string> names;
    for (auto _ : state) {
        bool ok = voice->numberToFilenameArrayInEnglish(kLongNumber, names);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["clips"] = static_cast<double>(names.size());
}
BENCHMARK(BM_ReadNumberInEnglish);

void BM_ReadNumberInChinese(benchmark::State& state) {
    testsupport::TestEngineContext engine;
    useClipFolders();
    KpCCSoundNumber* voice = KpCCSoundNumber::shared();
    std::vector<std::string> names;
    for (auto _ : state) {
        bool ok = voice->numberToFilenameArrayInChinese(kLongNumber, names);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["clips"] = static_cast<double>(names.size());
}
BENCHMARK(BM_ReadNumberInChinese);

// Creating the player: the first iteration is the real first shared() when
// nothing ran before it; later ones redo the same work (catalogue and all 62
// preloads) on a fresh engine, which has decoded nothing.
void BM_CreateVoiceWithCataloguePreloaded(benchmark::State& state) {
    std::optional<testsupport::TestEngineContext> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        engine.emplace();
        useClipFolders();
        state.ResumeTiming();
        static bool created = false;
        if (!created) {
            created = true;
            benchmark::DoNotOptimize(KpCCSoundNumber::shared());
        } else {
            benchmark::DoNotOptimize(KpCCSoundNumber::shared()->init());
        }
    }
}
BENCHMARK(BM_CreateVoiceWithCataloguePreloaded)->Unit(benchmark::kMillisecond);

// A key press: one clip started at once, with no sound device behind it.
void BM_SingleClipKeyPress(benchmark::State& state) {
    testsupport::TestEngineContext engine;
    useClipFolders();
    KpCCSoundNumber* voice = KpCCSoundNumber::shared();
    voice->init();
    for (auto _ : state) {
        bool ok = voice->soundOneDigit("7", KpCCSoundNumberLanguageEnglish);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SingleClipKeyPress);

}  // namespace

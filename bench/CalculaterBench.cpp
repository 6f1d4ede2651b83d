#include "Classes/Calculater.h"
#include "KpCCHelper/KpCCSoundNumber.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/time/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The calculator as the app runs it: width 12, nine digits, English voice,
// key sounds on, the clips found where the main screen looks for them, a
// display observer like the main screen's. Sound goes nowhere and the log is
// dropped.
struct Setup {
    Setup() {
        engine::Log::setSink([](const std::string&) {});
        engine::AudioEngine::getInstance().setOutput(nullptr);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(VOCALINO_SOURCE_DIR "/resources");
        files.setSearchPaths({"class/home/sound", "class/home/sound/sound_number/en",
                              "class/home/sound/sound_number/zh"});
        engine::SettingsStore::getInstance().setBackend(
            std::make_unique<engine::MemorySettingsBackend>());
        KpCCSoundNumber::shared();
        calc = Calculater::shared();
        calc->setDisplayConfig(12, 9);
        calc->setSoundLanguage(KpCCSoundNumberLanguageEnglish);
        calc->setSoundEffect(true);
        calc->init();
        engine::NotificationCenter::getInstance().addObserver(
            this, "CalculaterEventDisplayChanged", [this](const engine::Value&) {
                benchmark::DoNotOptimize(shown = calc->getDisplay0());
            });
    }
    ~Setup() { engine::NotificationCenter::getInstance().removeAllObservers(this); }

    Calculater* calc = nullptr;
    std::string shown;
};

// One accepted digit: tidy, check, voice clip, display change, notification
// (whose observer reads the display). Each key is timed on its own so that
// clearing the entry every eighth digit (to keep every timed key an
// accepted one) is not counted.
void BM_DigitKey(benchmark::State& state) {
    Setup setup;
    int typed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        setup.calc->enter(static_cast<CalculaterTag>(CalculaterTagNum1 + typed % 9));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (++typed % 8 == 0) {
            setup.calc->init();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DigitKey)->UseManualTime();

// "=" over 1 + 2 * 3 - 4 / 5 + 6 * 7 - 8 / 9 + 10 * 11 (ten operators):
// postfix conversion, evaluation with every intermediate rounded to 15
// digits, display change and clip. The expression is typed outside the timing.
void BM_EqualOverTenOperators(benchmark::State& state) {
    Setup setup;
    const CalculaterTag ops[] = {CalculaterTagPlus, CalculaterTagTimes, CalculaterTagMinus,
                                 CalculaterTagDivide};
    for (auto _ : state) {
        setup.calc->init();
        for (int i = 1; i <= 11; ++i) {
            if (i >= 10) {
                setup.calc->enter(CalculaterTagNum1);
            }
            setup.calc->enter(static_cast<CalculaterTag>(CalculaterTagNum0 + i % 10));
            if (i < 11) {
                setup.calc->enter(ops[(i - 1) % 4]);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        setup.calc->enter(CalculaterTagEqual);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    benchmark::DoNotOptimize(setup.shown);
}
BENCHMARK(BM_EqualOverTenOperators)->UseManualTime();

}  // namespace

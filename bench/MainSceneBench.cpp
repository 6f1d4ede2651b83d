#include "Classes/AppStart.h"
#include "Classes/Calculater.h"
#include "Classes/CalculaterTag.h"
#include "Classes/HostControl.h"
#include "KpUtility/KpUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/time/FrameClock.h"
#include "support/engine/TestEngineContext.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

extern char** environ;

namespace {

// The app launched headless as the hosts launch it, English voice, key
// sounds on, sound going nowhere, the log dropped.
struct App {
    App() {
        engine::Log::setSink([](const std::string&) {});
        engine::FileUtils::getInstance().setResourceRoot(VOCALINO_SOURCE_DIR "/resources");
        engine::FileUtils::getInstance().setFolderListingCache(true);
        engine::SettingsStore::getInstance().setBackend(
            std::make_unique<engine::MemorySettingsBackend>());
        engine::Application::setSystemLanguageOverride("en");
        KpUtility::setClock([] { return engine::FrameClock::shared().now(); });
        Calculater::shared()->setSoundLanguage(KpCCSoundNumberLanguageEnglish);
        Calculater::shared()->setSoundEffect(true);
        vocalino_app_init(nullptr, nullptr);
        engine::Application::getInstance()->initGLContextAttrs();
        engine::Application::getInstance()->applicationDidFinishLaunching();
        control = std::make_unique<HostControl>();
    }
    // As at shut-down: the scene and the delegate go before the engine does.
    ~App() {
        control.reset();
        engine::Director::getInstance().end();
        delete engine::Application::getInstance();
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // The engine with the decoders and rasterizer a host hands in.
    testsupport::TestEngineContext engine;
    std::unique_ptr<HostControl> control;
};

// One touch on a digit: dispatch, the calculator, the voice's clip request
// and the display refresh through the notification, touch up included.
void BM_DigitKeyTouch(benchmark::State& state) {
    App app;
    int typed = 0;
    for (auto _ : state) {
        app.control->tapKey(CalculaterTagNum5);
        // Nine digits fill the entry; clear it outside the timing.
        if (++typed == 8) {
            state.PauseTiming();
            app.control->tapKey(CalculaterTagClear);
            typed = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(Calculater::shared()->getDisplay0());
}
BENCHMARK(BM_DigitKeyTouch);

// The same touch followed by the frame that shows it, walked into the draw
// list: the changed display text is drawn there, once.
void BM_DigitKeyTouchAndFrame(benchmark::State& state) {
    App app;
    engine::Director& director = engine::Director::getInstance();
    int typed = 0;
    for (auto _ : state) {
        app.control->tapKey(CalculaterTagNum5);
        director.drawScene();
        if (++typed == 8) {
            state.PauseTiming();
            app.control->tapKey(CalculaterTagClear);
            director.drawScene();
            typed = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(Calculater::shared()->getDisplay0());
}
BENCHMARK(BM_DigitKeyTouchAndFrame);

// The whole program from start to the written picture, as a user runs it.
void BM_ScreenshotColdStart(benchmark::State& state) {
    const std::string png = "/tmp/vocalino-bench-" + std::to_string(::getpid()) + ".png";
    std::string exe = VOCALINO_EXE;
    std::string command = "screenshot";
    std::string resources = "--resources";
    std::string root = VOCALINO_SOURCE_DIR "/resources";
    std::string file = png;
    char* argv[] = {exe.data(),  command.data(), resources.data(),
                    root.data(), file.data(),    nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start vocalino");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vocalino screenshot failed");
            break;
        }
    }
    std::remove(png.c_str());
}
BENCHMARK(BM_ScreenshotColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

#include "desktop/HostSetup.h"

#include "Classes/AppSettings.h"
#include "Classes/AppStart.h"
#include "Classes/Calculater.h"
#include "desktop/MessageText.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/ondemand/OnDemandImageDecoder.h"
#include "engine/backends/ondemand/OnDemandTextRasterizer.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/base/Log.h"
#include "engine/context/EngineContext.h"
#include "engine/director/Director.h"
#include "engine/java/JniEnvironment.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSettingsBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace vocalino {
namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::function<void(const std::string&)>& warningObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// Set once a resource folder without sounds has been reported: each sound
// it lacks would otherwise be a line of its own.
bool g_soundsMissingReported = false;

bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

void showWarning(const std::string& line) {
    // Said once is enough: a screen reader reads every repeat.
    static std::set<std::string> shown;
    if (!shown.insert(line).second) return;
    if (g_soundsMissingReported && startsWith(line, "Warning: AudioEngine: cannot find")) return;
    const std::string text = MessageText::printable(line);
    if (warningObserver()) {
        warningObserver()(text);
    } else {
        std::fprintf(stderr, "vocalino: %s\n", text.c_str());
    }
}

}  // namespace

void HostSetup::quietLog(bool verbose) {
    const char* env = std::getenv("VOCALINO_VERBOSE");
    const bool all = verbose || (env && *env && std::string(env) != "0");
    // Diagnostics nobody sees are not even formatted. A format that starts
    // with a conversion may turn out a warning, so it is kept.
    engine::Log::setFilter(all ? engine::Log::Filter() : [](const char* format) {
        return startsWith(format, "Warning") || startsWith(format, "Assert") || format[0] == '%';
    });
    engine::Log::setSink([all](const std::string& line) {
        if (startsWith(line, "Warning") || startsWith(line, "Assert")) {
            showWarning(line);
        } else if (all) {
            std::fprintf(stderr, "%s\n", MessageText::printable(line).c_str());
        }
    });
}

void HostSetup::setWarningObserver(std::function<void(const std::string& line)> observer) {
    warningObserver() = std::move(observer);
}

const char* HostSetup::voiceName(int language) {
    switch (language) {
        case KpCCSoundNumberLanguageChinese:
            return "Chinese";
        case KpCCSoundNumberLanguageEnglish:
            return "English";
        default:
            return "off";
    }
}

bool HostSetup::prepare(const CommandOptions& options, Settings settings, std::string* error) {
    // The host chooses how sounds, pictures and text are read and drawn; the
    // engine core knows no library for them.
    engine::AudioEngine::getInstance().setDecoder(std::make_unique<engine::SdlWavDecoder>());
    // Pictures and text through the drawing module, opened when something
    // is first drawn.
    engine::TextureCache::getInstance().setImageDecoder(
        std::make_unique<engine::OnDemandImageDecoder>());
    engine::TextRasterizer::setShared(std::make_unique<engine::OnDemandTextRasterizer>());
    auto& files = engine::FileUtils::getInstance();
    files.setFolderListingCache(true);  // the resources do not change while the program runs
    std::string root = options.resources;
    if (!root.empty()) {
        struct stat st;
        if (::stat(root.c_str(), &st) != 0) {
            *error = "resource folder \"" + MessageText::printable(root) + "\" does not exist";
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            *error = "\"" + MessageText::printable(root) + "\" is not a folder";
            return false;
        }
        // Found files are named by their full path; a relative root would be
        // looked up again under itself.
        root = std::filesystem::absolute(root).lexically_normal().string();
        if (root.size() > 1 && root.back() == '/') root.pop_back();
    } else {
        // Searched once, so a bad VOCALINO_RESOURCES is reported once.
        root = engine::FileUtils::findDefaultResourceRoot();
        if (root.empty()) {
            *error =
                "cannot find the resource folder; give it with --resources DIR or "
                "VOCALINO_RESOURCES";
            return false;
        }
    }
    files.setResourceRoot(root);
    if (!isDirectory(root + "/class/home/sound") && !g_soundsMissingReported) {
        engine::Log::print("Warning: resource folder %s holds no sounds; the calculator is silent",
                           root.c_str());
        g_soundsMissingReported = true;
    }
    engine::Log::print("resources: %s", files.getResourceRoot().c_str());

    if (!options.systemLanguage.empty()) {
        engine::Application::setSystemLanguageOverride(options.systemLanguage);
    }
    engine::Director::getInstance().setFrameSize(engine::Size(
        static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)));

    auto& store = engine::SettingsStore::getInstance();
    if (options.settingsGiven) {
        // A file the user named that holds something else is theirs: refused
        // before anything reads or writes it.
        if (std::string why = engine::FileSettingsBackend::checkNamedFile(options.settingsFile);
            !why.empty()) {
            *error = "settings file " + MessageText::printable(why);
            return false;
        }
        store.setBackend(std::make_unique<engine::FileSettingsBackend>(options.settingsFile));
    } else if (settings == Settings::DefaultFile &&
               !engine::FileSettingsBackend::defaultPath().empty()) {
        store.setBackend(std::make_unique<engine::FileSettingsBackend>(
            engine::FileSettingsBackend::defaultPath(),
            engine::FileSettingsBackend::Place::Default));
    } else {
        if (settings == Settings::DefaultFile) {
            engine::Log::print(
                "Warning: no home folder is known (HOME is unset); settings are kept in memory");
        }
        store.setBackend(std::make_unique<engine::MemorySettingsBackend>());
    }

    // Loaded here, on the UI thread before the launch, so that the file is
    // found along this run's resources even when the Java side asks first
    // from a thread of its own (which reads the default resource root).
    AppSettings::getInstance();
    return true;
}

void HostSetup::launch() {
    vocalino_app_init(engine::JniEnvironment::getEnv(), nullptr);
    engine::Application* app = engine::Application::getInstance();
    if (!app) return;
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

void HostSetup::shutDown() {
    // Nothing is left to shut down once the engine is gone (main's end).
    if (!engine::EngineContext::current()) return;
    if (engine::Director::getInstance().getRunningScene()) engine::Director::getInstance().end();
    delete engine::Application::getInstance();
}

}  // namespace vocalino

#include "web/WebHost.h"

#include "web/WebJavaSide.h"

#include "Classes/AppSettings.h"
#include "Classes/AppStart.h"
#include "Classes/ClipboardText.h"
#include "Classes/HostControl.h"
#include "KpUtility/KpUtility.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/web/WebAudioOutput.h"
#include "engine/backends/web/WebImageDecoder.h"
#include "engine/backends/web/WebRenderer.h"
#include "engine/backends/web/WebStorageSettingsBackend.h"
#include "engine/backends/web/WebTextRasterizer.h"
#include "engine/backends/web/WebWavDecoder.h"
#include "engine/base/Utf16.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderView.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/time/FrameClock.h"

#include <emscripten/emscripten.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

// The page hears of every change of the display (its screen-reader text)
// and of every clip the app plays (tests, the figures). The bodies are
// JavaScript, not formatted as C++.
// clang-format off
EM_JS(void, vocalino_page_display_changed, (const char* json), {
    if (Module['onDisplayChanged']) Module['onDisplayChanged'](UTF8ToString(json));
});

EM_JS(void, vocalino_page_sound_played, (const char* file, double time), {
    if (Module['onSoundPlayed']) Module['onSoundPlayed'](UTF8ToString(file), time);
});
// clang-format on

namespace vocalino {

WebHost::WebHost() = default;
WebHost::~WebHost() = default;

WebHost& WebHost::instance() {
    static WebHost host;
    return host;
}

bool WebHost::start(const Options& options, std::string* error) {
    if (started_) return true;
    if (options.frameWidth <= 0 || options.frameHeight <= 0) {
        *error = "bad frame size";
        return false;
    }
    engine::AudioEngine::getInstance().setDecoder(std::make_unique<engine::WebWavDecoder>());
    engine::TextureCache::getInstance().setImageDecoder(
        std::make_unique<engine::WebImageDecoder>());
    engine::TextRasterizer::setShared(std::make_unique<engine::WebTextRasterizer>());
    auto& files = engine::FileUtils::getInstance();
    files.setFolderListingCache(true);  // the packaged resources never change
    files.setResourceRoot(options.resources);
    if (!options.systemLanguage.empty()) {
        engine::Application::setSystemLanguageOverride(options.systemLanguage);
    }
    engine::Director& director = engine::Director::getInstance();
    director.setFrameSize(engine::Size(static_cast<float>(options.frameWidth),
                                       static_cast<float>(options.frameHeight)));
    engine::SettingsStore::getInstance().setBackend(
        std::make_unique<engine::WebStorageSettingsBackend>());
    AppSettings::getInstance();

    engine::JavaBridge::setUIThread();
    WebJavaSide::install();
    vocalino_app_init(nullptr, nullptr);
    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        *error = "the app did not start";
        return false;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    engine::AudioEngine::getInstance().setOutput(std::make_unique<engine::WebAudioOutput>());
    engine::AudioEngine::getInstance().setCallObserver([](const engine::AudioEngine::Call& call) {
        if (call.kind == engine::AudioEngine::Call::Play) {
            vocalino_page_sound_played(call.file.c_str(), call.time);
        }
    });
    KpUtility::setClock([] { return engine::FrameClock::shared().now(); });

    control_ = std::make_unique<HostControl>();
    control_->setChangeObserver([this] { vocalino_page_display_changed(displayJson().c_str()); });
    renderer_ = std::make_unique<engine::WebRenderer>();
    director.setRenderer(renderer_.get());
    director.drawScene();
    started_ = true;
    return true;
}

double WebHost::frame(double dt) {
    if (!started_ || background_) return -1;
    engine::Director& director = engine::Director::getInstance();
    const unsigned long drawnBefore = director.getDrawnFrames();
    // The page passes the time since the last frame, at most a quarter
    // second more than the wait it was asked for: a frame that wakes for a
    // timer seconds away moves time by those seconds, while a stall (the
    // machine busy) is not caught up in one leap. The bound here only
    // guards against nonsense.
    director.mainLoop(std::min(std::max(dt, 0.0), 60.0));
    if (redraw_) {
        redraw_ = false;
        director.drawScene();
    }
    if (director.getDrawnFrames() != drawnBefore) return 0;
    return director.getScheduler().secondsUntilNextTimer();
}

std::string WebHost::displayJson() const {
    if (!control_) return "{}";
    const HostControl::Display d = control_->display();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("number");
    w.String(d.number.c_str());
    w.Key("line");
    w.String(d.line.c_str());
    w.Key("memory");
    w.String(d.memory.c_str());
    w.Key("clearIsC");
    w.Bool(d.clearIsC);
    w.Key("speaking");
    w.Bool(d.speaking);
    w.Key("voice");
    w.Int(d.voice);
    w.Key("keySounds");
    w.Bool(d.keySounds);
    w.Key("panel");
    switch (control_->shownPanel()) {
        case HostControl::Panel::None:
            w.String("none");
            break;
        case HostControl::Panel::Settings:
            w.String("settings");
            break;
        case HostControl::Panel::About:
            w.String("about");
            break;
    }
    w.EndObject();
    return buffer.GetString();
}

void WebHost::touch(int phase, int id, float x, float y) {
    if (!started_) return;
    const engine::Vec2 at =
        engine::Director::getInstance().getRenderView()->convertFramePointToDesign(
            engine::Vec2(x, y));
    auto& input = engine::EventDispatcher::getInstance();
    switch (phase) {
        case 0:
            input.dispatchTouchBegan(id, at);
            break;
        case 1:
            input.dispatchTouchMoved(id, at);
            break;
        case 2:
            input.dispatchTouchEnded(id, at);
            break;
        default:
            input.dispatchTouchCancelled(id, at);
            break;
    }
}

bool WebHost::key(bool down, const std::string& code, const std::string& name, int character,
                  bool repeat) {
    if (!started_) return false;
    if (!down) return heldKeys_.release(*control_, code);
    // Named keys first, then what the key types (the layout decides what
    // "+" is on), as the window decides.
    WindowKeyAction action = WindowKeys::decide(control_->shownPanel(), name, "");
    // The typed character as UTF-8 ("\u00D7" is times too); BMP characters only.
    if (action.kind == WindowKeyAction::Kind::None && character > 0 && character < 0xD800) {
        const std::string typed =
            engine::Utf16::toUtf8(std::u16string(1, static_cast<char16_t>(character)));
        action = WindowKeys::decide(control_->shownPanel(), "", typed);
    }
    using Kind = WindowKeyAction::Kind;
    // The browser's own copy and paste follow as the page's clipboard
    // events, the only way to the clipboard it gives without asking.
    if (action.kind == Kind::None || action.kind == Kind::Copy || action.kind == Kind::Paste) {
        return false;
    }
    if (!repeat) heldKeys_.press(*control_, code, action);  // a held key is one press
    return true;
}

void WebHost::back() {
    if (!started_) return;
    WindowKeys::back(*control_);
}

bool WebHost::copy(std::string* text) {
    text->clear();
    return started_ && ClipboardText::copy(*control_, text);
}

bool WebHost::paste(const std::string& text) {
    return started_ && ClipboardText::paste(*control_, text);
}

void WebHost::setBackground(bool background) {
    if (!started_ || background == background_) return;
    background_ = background;
    engine::Application* app = engine::Application::getInstance();
    if (!app) return;
    if (background) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
        redraw_ = true;
    }
}

void WebHost::resize(int frameWidth, int frameHeight) {
    if (!started_ || frameWidth <= 0 || frameHeight <= 0) return;
    engine::Director::getInstance().setFrameSize(
        engine::Size(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
    redraw_ = true;
}

}  // namespace vocalino

#include "desktop/WindowCommand.h"

#include "Classes/ClipboardText.h"
#include "Classes/HostControl.h"
#include "Classes/KeyTable.h"
#include "Classes/WindowKeys.h"
#include "KpUtility/KpUtility.h"
#include "desktop/CommandOptions.h"
#include "desktop/DesktopJavaSide.h"
#include "desktop/DisplayLoss.h"
#include "desktop/HostSession.h"
#include "desktop/MessageText.h"
#include "desktop/SignalCleanup.h"
#include "desktop/Toast.h"
#include "desktop/WindowPlacement.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "engine/ui/ScrollView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace vocalino {
namespace {

constexpr int kMouseTouch = 0;
// While nothing moves the loop sleeps in the event queue until the next
// timer; this bounds the sleep, so a function another thread hands over
// without a timer waits no longer.
constexpr double kIdleWaitSeconds = 0.25;

// Seconds on the monotonic clock, for the timing lines of --verbose.
double monotonicNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The window program: the window, its renderer and what the keyboard holds.
class Window {
public:
    int run(const CommandOptions& options, HostSession& session);

private:
    bool open(const CommandOptions& options, HostSession& session, std::string* error);
    bool openDisplay(std::string* error);
    void close();
    void pump(const SDL_Event& event);
    void onKeyDown(const SDL_KeyboardEvent& key);
    void onText(const char* text);
    void onKeyUp(const SDL_KeyboardEvent& key);
    void act(const WindowKeyAction& action, SDL_Scancode scancode);
    void copyNumber();
    void pasteNumber();
    engine::Vec2 toDesign(int x, int y) const;
    void rememberPlace();
    void keepMinimumSize(int width, int height);
    void enterBackground();
    void enterForeground();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    // The app, worked as a finger and the device's back key would.
    HostControl* control_ = nullptr;
    int minWidth_ = 0;
    int minHeight_ = 0;
    bool quit_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    // Calculator keys held down, by scancode.
    HeldKeys<SDL_Scancode> heldKeys_;
    // A key press already acted on; its typed text is not a second press.
    bool keyDownActed_ = false;
    SDL_Scancode lastKeyDown_ = SDL_SCANCODE_UNKNOWN;
};

engine::Vec2 Window::toDesign(int x, int y) const {
    // With a logical size set, SDL reports the pointer in frame pixels.
    return engine::Director::getInstance().getRenderView()->convertFramePointToDesign(
        engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void Window::act(const WindowKeyAction& action, SDL_Scancode scancode) {
    switch (action.kind) {
        case WindowKeyAction::Kind::Copy:
            copyNumber();
            return;
        case WindowKeyAction::Kind::Paste:
            pasteNumber();
            return;
        default:
            heldKeys_.press(*control_, scancode, action);
            return;
    }
}

void Window::onKeyDown(const SDL_KeyboardEvent& key) {
    engine::Log::print("window: key at %.6f", monotonicNow());
    keyDownActed_ = false;
    lastKeyDown_ = key.keysym.scancode;
    if (key.repeat) {
        keyDownActed_ = true;  // a held key is one press
        return;
    }
    std::string name = SDL_GetKeyName(key.keysym.sym);
    if (key.keysym.mod & KMOD_CTRL) {
        name = "Ctrl+" + name;
    } else if (key.keysym.mod & KMOD_SHIFT) {
        name = "Shift+" + name;
    }
    // Keys that type text wait for it (the layout decides what "+" is on).
    const WindowKeyAction action = WindowKeys::decide(control_->shownPanel(), name, "");
    if (action.kind == WindowKeyAction::Kind::None) return;
    keyDownActed_ = true;
    act(action, key.keysym.scancode);
}

void Window::onText(const char* text) {
    const std::string typed = text;
    // One character only ("\u00D7" is two bytes); a composed run is no key.
    if (keyDownActed_ || typed.empty() || KeyTable::characterAt(typed, 0) != typed) return;
    keyDownActed_ = true;
    act(WindowKeys::decide(control_->shownPanel(), "", typed), lastKeyDown_);
}

void Window::onKeyUp(const SDL_KeyboardEvent& key) {
    heldKeys_.release(*control_, key.keysym.scancode);
}

// The clipboard keys: what they mean is the app's (ClipboardText), the
// window only moves the text to and from SDL's clipboard.
void Window::copyNumber() {
    std::string text;
    if (!ClipboardText::copy(*control_, &text) || text.empty()) return;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::Log::print("Warning: cannot copy to the clipboard: %s", SDL_GetError());
    }
}

void Window::pasteNumber() {
    char* pasted = SDL_GetClipboardText();
    const std::string text = pasted ? pasted : "";
    SDL_free(pasted);
    ClipboardText::paste(*control_, text);
}

void Window::enterBackground() {
    if (background_) return;
    background_ = true;
    engine::Log::print("window: background");
    if (engine::Application* app = engine::Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void Window::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::Log::print("window: foreground");
    if (engine::Application* app = engine::Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

void Window::pump(const SDL_Event& event) {
    auto& input = engine::EventDispatcher::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    engine::Director::getInstance().drawScene();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    engine::Director::getInstance().drawScene();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    keepMinimumSize(event.window.data1, event.window.data2);
                    rememberPlace();
                    engine::Director::getInstance().drawScene();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    rememberPlace();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                input.dispatchTouchBegan(kMouseTouch, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                input.dispatchTouchMoved(kMouseTouch, toDesign(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input.dispatchTouchEnded(kMouseTouch, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
            onKeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            onText(event.text.text);
            break;
        case SDL_KEYUP:
            onKeyUp(event.key);
            break;
        default:
            break;
    }
}

bool Window::openDisplay(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        // The user's choice of video driver, whatever it is.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Only a real display: SDL would otherwise fall back to drawing
    // offscreen, and the program would run with no window anyone sees.
    std::vector<std::pair<const char*, std::string>> displays;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        displays.emplace_back("wayland", wayland);
    }
    if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) displays.emplace_back("x11", x11);
    if (displays.empty()) {
        *error = "no display to open the window on (DISPLAY is not set)";
        return false;
    }
    for (const auto& [driver, name] : displays) {
        if (std::strcmp(driver, "x11") == 0) DisplayLoss::keepRunningOnFailedRequests();
        // Above an empty SDL_VIDEODRIVER in the environment, which SDL reads first.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error = "cannot open the display \"" + MessageText::shown(name) + "\"";
    }
    return false;
}

bool Window::open(const CommandOptions& options, HostSession& session, std::string* error) {
    // Closed last: after the app and the renderer have let go of it.
    session.atEnd([this] { close(); });
    if (!openDisplay(error)) return false;
    DisplayLoss::install();
    SignalCleanup::noteQuitSignals();  // after SDL's handlers, which it passes signals on to
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL's own software renderer over the window's shared-memory surface:
    // the frames are light and drawn only when something changed, the
    // pixels are those of the headless screenshot, and no OpenGL driver is
    // loaded (tens of megabytes). The environment may still choose another.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The size and place of the last run, where they still fit the screens;
    // never taller or wider than the first screen's usable area.
    std::vector<WindowPlacement::Area> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            screens.push_back({usable.x, usable.y, usable.w, usable.h});
        }
    }
    const WindowPlace place = WindowPlacement::restore(
        engine::SettingsStore::getInstance(), options.frameWidth, options.frameHeight, screens);
    const int width = place.width, height = place.height;
    window_ = SDL_CreateWindow("Vocalino", place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                               place.centred ? SDL_WINDOWPOS_CENTERED : place.y, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    WindowPlacement::minimumSize(options.frameWidth, options.frameHeight, &minWidth_, &minHeight_);
    SDL_SetWindowMinimumSize(window_, minWidth_, minHeight_);
    // Touch distances in inches (a tap against a drag) follow the screen:
    // one frame pixel covers width / frameWidth screen pixels.
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        engine::ScrollView::setDisplayPixelsPerInch(dpi * static_cast<float>(options.frameWidth) /
                                                    static_cast<float>(width));
    }
    const std::string icon = engine::FileUtils::getInstance().getResourceRoot() +
                             "/icons/hicolor/64x64/apps/vocalino.png";
    if (SDL_Surface* picture = IMG_Load(icon.c_str())) {
        SDL_SetWindowIcon(window_, picture);
        SDL_FreeSurface(picture);
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // The frame keeps its size in pixels whatever the window's: SDL scales
    // it to the window with borders where the aspect differs, and reports
    // the pointer in frame pixels, so clicks land on the key drawn there.
    SDL_RenderSetLogicalSize(sdlRenderer_, options.frameWidth, options.frameHeight);
    renderer_ = std::make_unique<engine::SdlRenderer>(sdlRenderer_);
    session.setRenderer(renderer_.get());
    SDL_StartTextInput();
    return true;
}

// Kept in the settings as it changes, written when the window closes (or
// when the display is lost); a maximised or minimised window keeps the last
// size and place it had of its own.
void Window::rememberPlace() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) {
        return;
    }
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    place.centred = false;
    WindowPlacement::remember(engine::SettingsStore::getInstance(), place);
}

// The window manager keeps the minimum as a hint; where none does (or one
// ignores it), a window made smaller is given its minimum back.
void Window::keepMinimumSize(int width, int height) {
    if (width >= minWidth_ && height >= minHeight_) return;
    SDL_SetWindowSize(window_, std::max(width, minWidth_), std::max(height, minHeight_));
}

void Window::close() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::run(const CommandOptions& options, HostSession& session) {
    engine::Log::print("window: run at %.6f", monotonicNow());
    // The UI thread is this one, with or without a Java VM to say so.
    engine::JavaBridge::setUIThread();
    std::string error;
    if (!open(options, session, &error)) {
        std::fprintf(stderr, "vocalino: %s; `vocalino term` runs the calculator in the terminal\n",
                     error.c_str());
        return 1;
    }
    // The VM takes longer to start than the app to launch and draw: it
    // starts beside them, and the first call into the Java side waits for
    // it. Not before the window is made: the VM sets the process's locale
    // as it starts, and a window named under the one it sets carries a
    // title that tools cannot read.
    DesktopJavaSide::Requests requests;
    requests.showToast = &Toast::show;
    requests.quit = [this] { quit_ = true; };
    DesktopJavaSide::startForWindow(session, options, requests);
    // The screen's own light ground at once, not whatever the window held,
    // while the app launches (and waits for the Java side's answers).
    SDL_SetRenderDrawColor(sdlRenderer_, 238, 242, 248, 255);
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderPresent(sdlRenderer_);
    engine::Log::print("window: ground drawn at %.6f", monotonicNow());
    session.launch();
    Toast::releaseAtEnd(session);
    control_ = &session.control();
    auto output = std::make_unique<engine::SdlAudioOutput>();
    engine::SdlAudioOutput* device = output.get();
    session.setAudioOutput(std::move(output));
    if (options.verbose) {
        // What the latency figures are measured from.
        session.setCallObserver([device](const engine::AudioEngine::Call& call) {
            if (call.kind != engine::AudioEngine::Call::Play) return;
            engine::Log::print("window: play %s at %.6f, device buffer %d frames",
                               call.file.c_str(), monotonicNow(), device->getBufferFrames());
        });
    }
    session.useFrameClock();

    engine::Director& director = engine::Director::getInstance();
    director.drawScene();
    engine::Log::print("window: first frame at %.6f", monotonicNow());
    using Clock = std::chrono::steady_clock;
    const double interval = director.getAnimationInterval();
    auto last = Clock::now();
    while (!quit_ && !director.isEnded()) {
        SDL_Event event;
        const unsigned long drawnBefore = director.getDrawnFrames();
        if (background_) {
            // Minimised: no frames at all until the window comes back.
            if (SDL_WaitEvent(&event)) pump(event);
            last = Clock::now();
        }
        while (SDL_PollEvent(&event)) pump(event);
        if (quit_) break;
        Toast::hideUnderPanels();

        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        if (!background_ && dt >= interval * 0.999) {
            last = now;
            // A long stall (the window dragged, the machine busy) is not
            // caught up in one jump of the timers and actions.
            director.mainLoop(std::min(dt, 0.25));
            dt = 0;
        }
        const bool busy = director.getDrawnFrames() != drawnBefore;
        const double untilFrame = std::max(0.0, interval - dt);
        // Idle: nothing drawn, so sleep in the event queue until the next
        // timer is due (a function handed over from another thread makes
        // that now), never longer than the bound.
        double idle = director.getScheduler().secondsUntilNextTimer();
        if (idle < 0 || idle > kIdleWaitSeconds) idle = kIdleWaitSeconds;
        const int waitMs = static_cast<int>(std::ceil((busy ? untilFrame : idle) * 1000));
        if (SDL_WaitEventTimeout(&event, std::max(1, waitMs))) pump(event);
    }

    rememberPlace();
    control_ = nullptr;
    return 0;
}

}  // namespace

const char* WindowCommand::help() {
    return "usage: vocalino [OPTIONS]          the talking calculator in a window\n"
           "       vocalino COMMAND [OPTIONS]\n"
           "\n"
           "Vocalino, the talking pocket calculator.\n"
           "  term        the talking calculator in the terminal\n"
           "  keys        press keys on a fresh calculator and print the display after each\n"
           "  speak       print (or play, or render) the voice clips that read a number\n"
           "  screenshot  run the app without a window and write its screen to a PNG file\n"
           "`vocalino COMMAND --help` tells more. Options may come before or after COMMAND.\n"
           "\n"
           "Keys in the window:\n"
           "  0-9 .          digits and the point (also ,)\n"
           "  + - * /        operators; x, X and \u00D7 are times too, : and \u00F7 divide\n"
           "  Enter or =     equals\n"
           "  Backspace      delete the last digit\n"
           "  Delete         clear (C, then AC)\n"
           "  F9             change the sign\n"
           "  Space          speak the number\n"
           "  Ctrl+L Ctrl+R  memory clear, recall (MC, MR)\n"
           "  Ctrl+P Ctrl+Q  memory add, subtract (M+, M-)\n"
           "  Ctrl+C         copy the number (also Ctrl+Insert)\n"
           "  Ctrl+V         type the number copied elsewhere (also Shift+Insert)\n"
           "  F2             the settings: there L steps the voice, K switches the key\n"
           "                 sounds, F2 closes them\n"
           "  F1             the about panel (any key closes it)\n"
           "  Esc            closes a panel; on the calculator it is the back key:\n"
           "                 twice within two seconds quits\n"
           "A click is a touch.\n"
           "\n";
}

int WindowCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    const int early = options.parseForCommand(Command::Window, help(), args);
    if (early >= 0) return early;
    if (!options.rest.empty()) {
        std::fprintf(stderr, "vocalino: unknown argument %s\n",
                     MessageText::shown(options.rest.front()).c_str());
        return 2;
    }
    int status = 0;
    {
        // Outlives the session, which closes it at the end.
        Window window;
        HostSession session(options);
        std::string error;
        if (!session.prepare(HostSetup::Settings::DefaultFile, &error)) {
            std::fprintf(stderr, "vocalino: %s\n", error.c_str());
            return 2;
        }
        status = window.run(options, session);
    }
    // Ended by SIGTERM or SIGINT: by that signal, now that all is shut down.
    SignalCleanup::endByNotedSignal();
    return status;
}

}  // namespace vocalino

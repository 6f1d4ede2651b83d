#pragma once

#include "desktop/HostSetup.h"

#include "engine/audio/AudioEngine.h"
#include "engine/time/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostControl;

namespace engine {
class AudioOutput;
class EngineContext;
class Renderer;
}  // namespace engine

namespace vocalino {

struct CommandOptions;

// Everything one run of a command sets up, owned in one place: the engine
// itself (one context with every facility), its backends and settings store, the renderer, the
// audio output, the clock the voice reads, observers and hooks, the Java side, and the app itself
// (its delegate and scene). Each step is undone when the session goes out of scope, the last set up
// first, however the run ends (done, an early error return, an exception); commands never pair a
// set with an unset by hand.
class HostSession {
public:
    // Makes the run's engine context: every engine facility lives from here
    // until the session ends, after everything else it set up.
    explicit HostSession(const CommandOptions& options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Backends, resources, system language, frame and settings store (see
    // HostSetup::prepare). False with a message for the user; nothing of the
    // app runs yet, so a command may still change settings before launch.
    bool prepare(HostSetup::Settings settings, std::string* error);
    // The native start hook, then the delegate's launch: the main screen is
    // the running scene afterwards, worked through control(). Undone by
    // ending the scene and destroying the delegate.
    void launch();
    // The app's control surface; only after launch().
    HostControl& control();

    // The voice reads the frame loop's clock (virtual time in headless
    // hosts, the loop's own time in the window).
    void useFrameClock();
    void setAudioOutput(std::unique_ptr<engine::AudioOutput> output);
    void setRenderer(engine::Renderer* renderer);
    void setCallObserver(engine::AudioEngine::CallObserver observer);
    void setPostHook(engine::NotificationCenter::PostHook hook);
    void setWarningObserver(std::function<void(const std::string& line)> observer);
    void observe(const std::string& notification, std::function<void()> callback);
    // Anything else the run set up: `undo` runs in its turn at the end.
    void atEnd(std::function<void()> undo);
    // For a command whose process ends with the session: every step is
    // still undone, but the engine context is left to the exit, which hands
    // its memory and mapped files back at once instead of one by one. Only
    // with settings in memory (a settings file's backend is closed as
    // usual), and not in sanitizer builds, whose leak check reads the
    // teardown.
    void leaveEngineToExit();

private:
    // First, so that it is the last to go.
    std::unique_ptr<engine::EngineContext> engine_;
    const CommandOptions& options_;
    std::vector<std::function<void()>> undo_;
    std::unique_ptr<HostControl> control_;
    bool leaveEngine_ = false;
};

}  // namespace vocalino

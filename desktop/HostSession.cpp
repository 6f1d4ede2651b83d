/*
 * Sets up one run of a command and takes it down again. The methods that install something in the
 * engine or the app also push a matching undo step onto one shared list, and the destructor runs
 * that list from the back. The order of the calls is therefore the order of the teardown reversed:
 * after prepare() and launch(), the control goes first, then the scene and delegate, and the
 * settings are flushed last. The engine context outlives all these steps, since they still reach
 * its facilities.
 */
#include "desktop/HostSession.h"

#include "Classes/HostControl.h"
#include "KpUtility/KpUtility.h"
#include "desktop/CommandOptions.h"

#include "engine/audio/AudioOutput.h"
#include "engine/context/EngineContext.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/time/FrameClock.h"

#include <utility>

namespace vocalino {

// The options are kept by reference and read again by prepare() and leaveEngineToExit(), so they
// must outlive the session.
HostSession::HostSession(const CommandOptions& options)
    : engine_(std::make_unique<engine::EngineContext>()), options_(options) {
    HostSetup::quietLog(options.verbose);
}

HostSession::~HostSession() {
    while (!undo_.empty()) {
        // Taken off the list before it runs, so that a step which itself calls atEnd() cannot
        // disturb the one running; the loop then picks up the addition next.
        std::function<void()> undo = std::move(undo_.back());
        undo_.pop_back();
        undo();
    }
    if (leaveEngine_) {
        // Nothing of the engine runs or is written from here on: its
        // facilities only free memory the exit frees anyway.
        static_cast<void>(engine_.release());
    }
}

bool HostSession::prepare(HostSetup::Settings settings, std::string* error) {
    // On failure no flush is registered; steps registered earlier still run.
    if (!HostSetup::prepare(options_, settings, error)) return false;
    // Whatever the run changed is on disk before the program ends.
    atEnd([] { engine::SettingsStore::getInstance().flush(); });
    return true;
}

void HostSession::launch() {
    HostSetup::launch();
    // The scene and the delegate go before the engine's facilities they
    // talk to on the way out.
    atEnd(&HostSetup::shutDown);
    control_ = std::make_unique<HostControl>();
    atEnd([this] { control_.reset(); });
}

HostControl& HostSession::control() { return *control_; }

void HostSession::useFrameClock() {
    KpUtility::setClock([] { return engine::FrameClock::shared().now(); });
    atEnd([] { KpUtility::setClock(nullptr); });
}

void HostSession::setAudioOutput(std::unique_ptr<engine::AudioOutput> output) {
    engine::AudioEngine::getInstance().setOutput(std::move(output));
    atEnd([] { engine::AudioEngine::getInstance().setOutput(nullptr); });
}

void HostSession::setRenderer(engine::Renderer* renderer) {
    engine::Director::getInstance().setRenderer(renderer);
    atEnd([] { engine::Director::getInstance().setRenderer(nullptr); });
}

void HostSession::setCallObserver(engine::AudioEngine::CallObserver observer) {
    // Puts back the observer found here instead of clearing it, so nested calls unwind to the
    // first one.
    auto previous = engine::AudioEngine::getInstance().setCallObserver(std::move(observer));
    atEnd([previous] { engine::AudioEngine::getInstance().setCallObserver(previous); });
}

void HostSession::setPostHook(engine::NotificationCenter::PostHook hook) {
    engine::NotificationCenter::getInstance().setPostHook(std::move(hook));
    atEnd([] { engine::NotificationCenter::getInstance().setPostHook(nullptr); });
}

void HostSession::setWarningObserver(std::function<void(const std::string& line)> observer) {
    HostSetup::setWarningObserver(std::move(observer));
    atEnd([] { HostSetup::setWarningObserver(nullptr); });
}

void HostSession::observe(const std::string& notification, std::function<void()> callback) {
    // The session's own address is the observer's key, which removal must repeat.
    engine::NotificationCenter::getInstance().addObserver(
        this, notification, [callback = std::move(callback)](const engine::Value&) { callback(); });
    atEnd([this, notification] {
        engine::NotificationCenter::getInstance().removeObserver(this, notification);
    });
}

void HostSession::atEnd(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void HostSession::leaveEngineToExit() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // Tested in a nested #if because a compiler without __has_feature could not parse the call.
    constexpr bool kSanitized = true;
#else
    constexpr bool kSanitized = false;
#endif
#else
    constexpr bool kSanitized = false;
#endif
    leaveEngine_ = !kSanitized && !options_.settingsGiven;
}

}  // namespace vocalino

#pragma once

#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeContext.h"
#include "engine/time/FrameClock.h"
#include "engine/time/NotificationCenter.h"
#include "engine/time/Scheduler.h"

namespace engine {

// Every facility of the engine for one run: the host creates one before it
// starts the app and destroys it after the app is gone. While it lives,
// each facility's getInstance() (FrameClock::shared(),
// TextRasterizer::shared()) answers its instance here; with none live they
// stop the program with a message instead of making a global that would
// outlive what it talks to.
//
// The facilities are made in the order they depend on each other and go in
// reverse: the frame loop and its running scene first (the scene leaves
// while the scheduler, the action manager and the dispatcher its nodes
// detach from still exist), then input, actions, the scene graph's state,
// audio (its output stops pulling from the mixer first), the caches, the
// settings, the files, the timers, the notifications and the clock.
//
// A context made while another lives stands in for it until it goes (a test
// makes a fresh one per case); contexts go in the reverse order of making.
// Make and destroy them on the UI thread.
class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The live one; nullptr when there is none.
    static EngineContext* current();

private:
    // Puts this context's facilities behind every getInstance(); nullptr
    // takes them all away.
    static void install(EngineContext* context);

    EngineContext* previous_;
    // Held by pointer so the destructor can end them one by one, in
    // reverse, each while the ones it talks to are still installed.
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<TextRasterizer> textRasterizer_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<NodeContext> nodes_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<Director> director_;
};

}  // namespace engine

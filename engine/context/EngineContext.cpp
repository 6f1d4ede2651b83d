#include "engine/context/EngineContext.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

EngineContext* g_current = nullptr;

// Ends one facility and empties its slot, so a caller that comes later gets
// the clear failure rather than freed memory.
template <class T, class SetInstance>
void end(std::unique_ptr<T>& facility, SetInstance setInstance) {
    facility.reset();
    setInstance(nullptr);
}

}  // namespace

EngineContext::EngineContext() : previous_(g_current) {
    // Each is installed as soon as it exists: the later ones use the
    // earlier ones while they are made (the action manager and the
    // dispatcher watch the scene graph, the frame loop sets its view).
    g_current = this;
    clock_ = std::make_unique<FrameClock>();
    FrameClock::setInstance(clock_.get());
    notifications_ = std::make_unique<NotificationCenter>();
    NotificationCenter::setInstance(notifications_.get());
    scheduler_ = std::make_unique<Scheduler>();
    files_ = std::make_unique<FileUtils>();
    FileUtils::setInstance(files_.get());
    settings_ = std::make_unique<SettingsStore>();
    SettingsStore::setInstance(settings_.get());
    TextRasterizer::setSharedSlot(&textRasterizer_);
    textures_ = std::make_unique<TextureCache>();
    TextureCache::setInstance(textures_.get());
    spriteFrames_ = std::make_unique<SpriteFrameCache>();
    SpriteFrameCache::setInstance(spriteFrames_.get());
    audio_ = std::make_unique<AudioEngine>();
    AudioEngine::setInstance(audio_.get());
    nodes_ = std::make_unique<NodeContext>();
    nodes_->timers = scheduler_.get();
    NodeContext::setInstance(nodes_.get());
    actions_ = std::make_unique<ActionManager>();
    ActionManager::setInstance(actions_.get());
    events_ = std::make_unique<EventDispatcher>();
    EventDispatcher::setInstance(events_.get());
    director_ = std::make_unique<Director>();
    Director::setInstance(director_.get());
}

EngineContext::~EngineContext() {
    if (g_current != this) {
        // An outer context going first would leave the inner one's
        // facilities pointing at freed ones.
        std::fprintf(stderr, "engine: an engine context went while a newer one lives\n");
        std::abort();
    }
    end(director_, &Director::setInstance);
    end(events_, &EventDispatcher::setInstance);
    end(actions_, &ActionManager::setInstance);
    end(nodes_, &NodeContext::setInstance);
    end(audio_, &AudioEngine::setInstance);
    end(spriteFrames_, &SpriteFrameCache::setInstance);
    end(textures_, &TextureCache::setInstance);
    textRasterizer_.reset();
    TextRasterizer::setSharedSlot(nullptr);
    end(settings_, &SettingsStore::setInstance);
    end(files_, &FileUtils::setInstance);
    scheduler_.reset();
    end(notifications_, &NotificationCenter::setInstance);
    end(clock_, &FrameClock::setInstance);
    install(previous_);
}

EngineContext* EngineContext::current() { return g_current; }

void EngineContext::install(EngineContext* c) {
    g_current = c;
    if (!c) return;  // every slot is empty already
    FrameClock::setInstance(c->clock_.get());
    NotificationCenter::setInstance(c->notifications_.get());
    FileUtils::setInstance(c->files_.get());
    SettingsStore::setInstance(c->settings_.get());
    TextRasterizer::setSharedSlot(&c->textRasterizer_);
    TextureCache::setInstance(c->textures_.get());
    SpriteFrameCache::setInstance(c->spriteFrames_.get());
    AudioEngine::setInstance(c->audio_.get());
    NodeContext::setInstance(c->nodes_.get());
    ActionManager::setInstance(c->actions_.get());
    EventDispatcher::setInstance(c->events_.get());
    Director::setInstance(c->director_.get());
}

}  // namespace engine

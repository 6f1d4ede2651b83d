/*
 * Turns a host's requests into synthetic touches and key events, and reads the calculator's state
 * back for it. A key or panel control is looked up by tag in the running scene, its centre is
 * converted to a window point, and a touch is dispatched there, so the screen's own handlers do
 * the work. Nodes are looked up afresh on each call and no node pointer is kept. Between calls an
 * object holds just the touches of held keys and one change observer, which its destructor
 * unregisters.
 */
#include "Classes/HostControl.h"

#include "Classes/Calculater.h"
#include "Classes/MainScene.h"
#include "Classes/SettingsLayer.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/time/NotificationCenter.h"

#include <algorithm>

namespace {

// Touch ids of their own, far from the window's mouse (0) and from anything
// a host numbers itself, so a held key never shares a touch with a click.
int nextTouchId() {
    // Starts at 1048576 and is shared by all HostControl objects, so two of them never hand out
    // the same id.
    static int next = 1 << 20;
    return next++;
}

engine::Scene* runningScene() { return engine::Director::getInstance().getRunningScene(); }

// Searches the direct children of the running scene, where MainScene::createScene puts the screen;
// nullptr before a scene runs or when it has no such child.
MainScene* mainScreen() {
    engine::Scene* scene = runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<MainScene*>(child.get())) return screen;
    }
    return nullptr;
}

// Panels are siblings of the main screen, not its children: MainScene::openPanelAt adds them to
// the scene under these tags.
engine::Node* panelNode(HostControl::Panel panel) {
    engine::Scene* scene = runningScene();
    if (!scene || panel == HostControl::Panel::None) return nullptr;
    return scene->getChildByTag(panel == HostControl::Panel::About ? MainSceneTagAboutLayer
                                                                   : MainSceneTagSettingsLayer);
}

// The middle of a node's picture on the window, in design points.
bool centreOf(const engine::Node* node, engine::Vec2* at) {
    // The bounding box is in the parent's coordinates, so a node without a parent has no window
    // point. On false *at keeps its value, which releaseKey relies on.
    if (!node || !node->getParent()) return false;
    const engine::Rect box = node->getBoundingBox();
    *at = node->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    return true;
}

// True means that the touch was sent, not that this node took it; a node drawn above may have.
bool tapNode(const engine::Node* node) {
    engine::Vec2 at;
    if (!centreOf(node, &at)) return false;
    const int id = nextTouchId();
    auto& input = engine::EventDispatcher::getInstance();
    input.dispatchTouchBegan(id, at);
    input.dispatchTouchEnded(id, at);
    return true;
}

// What changes what a host shows.
const char* const kChangeNotifications[] = {
    "CalculaterEventDisplayChanged", "KpCCSoundNumberEventPlayStart", "KpCCSoundNumberEventPlayEnd",
    "AppEventLanguageChanged",       "AppEventSoundEffectChanged",
};

}  // namespace

HostControl::HostControl() = default;

HostControl::~HostControl() { setChangeObserver(nullptr); }

bool HostControl::pressKey(int tag) {
    if (tag <= CalculaterTagNone || tag > CalculaterTagMMinus || heldKey(tag) != heldKeys_.end()) {
        return false;
    }
    MainScene* screen = mainScreen();
    engine::Vec2 at;
    if (!screen || !centreOf(screen->getChildByTag(tag), &at)) return false;
    const int id = nextTouchId();
    // Recorded before the dispatch, so the key already counts as held while the touch handlers
    // run, and a nested press of the same tag is refused.
    heldKeys_.emplace_back(tag, id);
    engine::EventDispatcher::getInstance().dispatchTouchBegan(id, at);
    return true;
}

bool HostControl::releaseKey(int tag) {
    auto held = heldKey(tag);
    if (held == heldKeys_.end()) return false;
    const int id = held->second;
    // The id is copied first because erasing invalidates the iterator.
    heldKeys_.erase(held);
    // The touch ends where it began, on the key's own place.
    engine::Vec2 at(-1, -1);
    // If the screen or key has gone meanwhile, the point stays (-1, -1) and the touch is still
    // ended, so none is left open.
    if (MainScene* screen = mainScreen()) centreOf(screen->getChildByTag(tag), &at);
    engine::EventDispatcher::getInstance().dispatchTouchEnded(id, at);
    return true;
}

std::vector<std::pair<int, int>>::iterator HostControl::heldKey(int tag) {
    return std::find_if(heldKeys_.begin(), heldKeys_.end(),
                        [tag](const std::pair<int, int>& held) { return held.first == tag; });
}

// A key already held fails pressKey, and the short circuit then leaves that hold in place.
bool HostControl::tapKey(int tag) { return pressKey(tag) && releaseKey(tag); }

void HostControl::tapAt(const engine::Vec2& point) {
    const int id = nextTouchId();
    auto& input = engine::EventDispatcher::getInstance();
    input.dispatchTouchBegan(id, point);
    input.dispatchTouchEnded(id, point);
}

HostControl::Panel HostControl::shownPanel() const {
    if (panelNode(Panel::About)) return Panel::About;
    if (panelNode(Panel::Settings)) return Panel::Settings;
    return Panel::None;
}

bool HostControl::openPanel(Panel panel) {
    if (panel == Panel::None || shownPanel() != Panel::None) return false;
    MainScene* screen = mainScreen();
    if (!screen) return false;
    return tapNode(screen->getChildByTag(panel == Panel::About ? MainSceneTagLogo
                                                               : MainSceneTagSettingsButton));
}

bool HostControl::closePanel() {
    switch (shownPanel()) {
        case Panel::None:
            return false;
        case Panel::Settings:
            return tapNode(panelNode(Panel::Settings)->getChildByTag(SettingsLayerTagClose));
        case Panel::About: {
            // Its backdrop covers the whole window: the middle is always on it.
            const engine::Size win = engine::Director::getInstance().getWinSize();
            tapAt(engine::Vec2(win.width / 2, win.height / 2));
            return true;
        }
    }
    return false;
}

int HostControl::stepVoice() {
    engine::Node* settings = panelNode(Panel::Settings);
    // Exactly one step is made: a touched button has already changed the setting, so the new value
    // is just read back. The direct call below runs when the panel or its button is absent.
    if (settings && tapNode(settings->getChildByTag(SettingsLayerTagLanguage))) {
        return Calculater::shared()->getSoundLanguage();
    }
    return SettingsLayer::stepSoundLanguage();
}

bool HostControl::switchKeySounds() {
    engine::Node* settings = panelNode(Panel::Settings);
    if (settings && tapNode(settings->getChildByTag(SettingsLayerTagSoundEffect))) {
        return Calculater::shared()->getSoundEffect();
    }
    return SettingsLayer::toggleSoundEffect();
}

HostControl::Display HostControl::display() const {
    const Calculater* calc = Calculater::shared();
    Display d;
    d.number = calc->getDisplay0();
    d.line = calc->getDisplay1();
    d.memory = calc->getDisplayM();
    // Status 0 is AC, as in the main screen's choice of key picture.
    d.clearIsC = calc->getDisplayAcStatus() != 0;
    d.speaking = calc->isPlaying();
    d.voice = calc->getSoundLanguage();
    d.keySounds = calc->getSoundEffect();
    return d;
}

void HostControl::back() {
    engine::EventDispatcher::getInstance().dispatchKeyReleased(engine::KeyCode::KEY_BACK);
}

void HostControl::refuse() { Calculater::shared()->refuseKey(); }

void HostControl::setChangeObserver(std::function<void()> observer) {
    auto& center = engine::NotificationCenter::getInstance();
    // Registrations are keyed by this object; dropping the old ones first keeps a replaced
    // observer from being called twice per change.
    if (observer_) center.removeAllObservers(this);
    observer_ = std::move(observer);
    if (!observer_) return;
    for (const char* name : kChangeNotifications) {
        center.addObserver(this, name, [this](const engine::Value&) {
            if (observer_) observer_();
        });
    }
}

/*
 * Builds a panel of pictures and labels at offsets from the centre and turns a touch on one of
 * three tagged pictures into closing, stepping the voice language or flipping the key sounds. The
 * panel keeps no copy of either setting: the shared Calculater holds them, and the panel reads
 * them when it is built and when it is touched. A change goes from onTouchBegan to a static method
 * that stores the value, repaints through a callback and then posts a notification. The tags given
 * while building are how the touch code finds its nodes again.
 */
#include "Classes/SettingsLayer.h"
#include "Classes/ScreenInput.h"

#include "Classes/Calculater.h"
#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/time/NotificationCenter.h"

namespace {

const char* const kFont = "Verdana";
const engine::Color4B kTextColor(83, 7, 136, 255);

// Plays without looking at the key-sound setting, so each caller tests it first.
void playClick() {
    engine::AudioEngine::getInstance().playEffect("common_click.wav", false, 1.0f, 0.0f, 1.0f);
}

std::string effectPicture(bool on) {
    return on ? "settings_button_enabled.png" : "settings_button_disabled.png";
}

}  // namespace

engine::RefPtr<SettingsLayer> SettingsLayer::create() {
    engine::RefPtr<SettingsLayer> panel = engine::makeRef<SettingsLayer>();
    if (!panel->init()) return engine::RefPtr<SettingsLayer>();
    return panel;
}

SettingsLayer::SettingsLayer() { engine::Log::print("SettingsLayer"); }

SettingsLayer::~SettingsLayer() {
    engine::Log::print("~SettingsLayer");
    uninit();
}

// The listeners are registered on the panel itself, not on its children, so a later uiReset can
// replace the children without registering them again.
bool SettingsLayer::init() {
    listenToTouchesAndKeys(this);
    uiReset();
    return true;
}

void SettingsLayer::uninit() {}

// Any value other than the two spoken languages, off included, gets the disabled picture.
std::string SettingsLayer::languageButtonPicture(int language) {
    return language == KpCCSoundNumberLanguageEnglish || language == KpCCSoundNumberLanguageChinese
               ? "settings_button_frame_green.png"
               : "settings_button_disabled.png";
}

std::string SettingsLayer::languageButtonText(int language) {
    switch (language) {
        case KpCCSoundNumberLanguageEnglish:
            return KpCCResourceString::shared()->getUserLocString("英文");
        case KpCCSoundNumberLanguageChinese:
            return KpCCResourceString::shared()->getUserLocString("中文");
        default:
            return " ";
    }
}

void SettingsLayer::uiReset() {
    // Without this a second run would leave two nodes under each tag. Node pointers taken before
    // the call must not be used after it.
    removeAllChildrenWithCleanup(true);
    Calculater* calc = Calculater::shared();
    KpCCResourceString* strings = KpCCResourceString::shared();
    const int language = calc->getSoundLanguage();

    if (auto backdrop = engine::Scale9Sprite::create("black_bg.png")) {
        backdrop->setPosition(KpCCUtility::pointOffsetCenter(0, 0));
        // The window size is read once per build, so the backdrop keeps that size until uiReset
        // runs again.
        backdrop->setContentSize(engine::Director::getInstance().getWinSize());
        addChild(backdrop.get());
    }
    // A picture that cannot be created is left out and the rest is still built; a touch where it
    // would have been then finds no node. Tag -1 marks a node that is not looked up again.
    auto addPicture = [this](const std::string& file, int tag, const engine::Vec2& at) {
        if (auto sprite = engine::Sprite::create(file)) {
            if (tag != -1) sprite->setTag(tag);
            sprite->setPosition(at);
            addChild(sprite.get());
        }
    };
    auto addLabel = [this](const std::string& text, float size, int tag, const engine::Vec2& at,
                           const engine::Vec2& anchor) {
        if (auto label = engine::Label::createWithSystemFont(text, kFont, size)) {
            if (tag != -1) label->setTag(tag);
            label->setAnchorPoint(anchor);
            label->setPosition(at);
            label->setTextColor(kTextColor);
            addChild(label.get());
        }
    };
    // With the left anchor, captions of different lengths all start at x = -118 from the centre;
    // the centre anchor keeps the language text in the middle of its button.
    const engine::Vec2 leftMiddle(0, 0.5f), centre(0.5f, 0.5f);
    addPicture("settings_frame.png", -1, KpCCUtility::pointOffsetCenter(0, 0));
    // Right under the main screen's gear (centre (136, 212)) and above the
    // frame, clear of both: in the window's top corner it covered the gear.
    // All three stand at offsets from the centre, so they keep apart on
    // every window.
    addPicture("settings_close.png", SettingsLayerTagClose,
               KpCCUtility::pointOffsetCenter(136, 171));
    addLabel(strings->getUserLocString("语音\uFF1A"), 20, -1,
             KpCCUtility::pointOffsetCenter(-118, 111), leftMiddle);
    addPicture(languageButtonPicture(language), SettingsLayerTagLanguage,
               KpCCUtility::pointOffsetCenter(79, 110));
    // The text stands on the button's own centre, so the two offsets have to change together.
    addLabel(languageButtonText(language), 20, SettingsLayerTagLanguageLabel,
             KpCCUtility::pointOffsetCenter(79, 110), centre);
    addLabel(strings->getUserLocString("音效\uFF1A"), 20, -1,
             KpCCUtility::pointOffsetCenter(-118, 35), leftMiddle);
    addPicture(effectPicture(calc->getSoundEffect()), SettingsLayerTagSoundEffect,
               KpCCUtility::pointOffsetCenter(79, 34));
    addLabel(strings->getUserLocString("关于我们\uFF1A"), 20, -1,
             KpCCUtility::pointOffsetCenter(-118, -46), leftMiddle);
    addLabel(KpCCUtility::getAppNameInStore(), 16, -1, KpCCUtility::pointOffsetCenter(-118, -85),
             leftMiddle);
    addLabel("V" + KpCCUtility::getBundleVersion(), 16, -1,
             KpCCUtility::pointOffsetCenter(-118, -117), leftMiddle);
}

KpCCSoundNumberLanguage SettingsLayer::stepSoundLanguage(const Shown& shown) {
    Calculater* calc = Calculater::shared();
    // Relies on the languages being numbered 0 to 2: from 1 the step gives 2, and from 2 it gives
    // (2 + 1) % 3 = 0, back to the start.
    const auto next = static_cast<KpCCSoundNumberLanguage>((calc->getSoundLanguage() + 1) % 3);
    calc->setSoundLanguage(next);
    // The default argument is an empty function, and calling an empty std::function throws.
    if (shown) shown(next);
    engine::NotificationCenter::getInstance().postNotification("AppEventLanguageChanged");
    return next;
}

bool SettingsLayer::toggleSoundEffect(const Shown& shown) {
    Calculater* calc = Calculater::shared();
    const bool on = !calc->getSoundEffect();
    calc->setSoundEffect(on);
    // The callback takes an int, so the switch arrives as 1 for on and 0 for off.
    if (shown) shown(on);
    engine::NotificationCenter::getInstance().postNotification("AppEventSoundEffectChanged");
    return on;
}

bool SettingsLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // Children's bounding boxes are in the panel's own space, so the touch is converted to it
    // before any test.
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    auto hit = [this, &point](int tag) {
        engine::Node* node = getChildByTag(tag);
        return node && node->getBoundingBox().containsPoint(point) ? node : nullptr;
    };
    Calculater* calc = Calculater::shared();
    if (hit(SettingsLayerTagClose)) {
        if (calc->getSoundEffect()) playClick();
        // Removed on the next tick, not inside this handler.
        scheduleOnce(
            [this](float) {
                // The parent may hold the last reference; this one keeps the panel alive until
                // removal has returned, and it may be destroyed when the reference goes.
                engine::RefPtr<engine::Node> keep(this);
                removeFromParentAndCleanup(true);
            },
            0, "close");
    } else if (engine::Node* button = hit(SettingsLayerTagLanguage)) {
        // The callback runs inside this call and before the notification, so the raw button
        // pointer is still good even if an observer rebuilds the panel. It must not be stored for
        // later use.
        stepSoundLanguage([this, button](int language) {
            if (auto* picture = dynamic_cast<engine::Sprite*>(button)) {
                picture->setTexture(languageButtonPicture(language));
            }
            auto* label =
                dynamic_cast<engine::Label*>(getChildByTag(SettingsLayerTagLanguageLabel));
            if (label) label->setString(languageButtonText(language));
        });
        if (calc->getSoundEffect()) playClick();
    } else if (engine::Node* button = hit(SettingsLayerTagSoundEffect)) {
        const bool on = toggleSoundEffect([button](int effect) {
            if (auto* picture = dynamic_cast<engine::Sprite*>(button)) {
                picture->setTexture(effectPicture(effect != 0));
            }
        });
        // Switching the sounds on clicks; switching them off is silent.
        if (on) playClick();
    }
    return true;
}

// Empty because the panel acts as soon as a touch goes down; the method has to exist since
// listenToTouchesAndKeys calls it.
void SettingsLayer::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void SettingsLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

// The back key is the main screen's, also while the panel is shown.
void SettingsLayer::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/) {}

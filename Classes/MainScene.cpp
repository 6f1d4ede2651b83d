#include "Classes/MainScene.h"
#include "Classes/ScreenInput.h"

#include "Classes/AboutLayer.h"
#include "Classes/AppCommon.h"
#include "Classes/Calculater.h"
#include "Classes/SettingsLayer.h"
#include "KpCCUtility/KpCCAnimation.h"
#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/time/NotificationCenter.h"

#include <algorithm>
#include <iterator>

namespace {

const float kPressedScale = 0.88f;
// The main number keeps the margin it has on the right on its left too; the
// expression line stays clear of the memory mark.
const float kDisplay0Margin = 6;
const float kDisplay1LeftEdge = 40;
const int kBlinkActionTag = 1;
const int kSpeakingActionTag = 2;

// The display panel drawn in main_bg.png: 95 to 191 points above the
// window's centre, 1 point in from the sides.
const float kDisplayBottom = 95;
const float kDisplayTop = 191;
const float kDisplaySideInset = 1;
// The refused-key flash: shown at once, held, then faded; 0.25 s in all.
const float kRefusedCueHold = 0.1f;
const float kRefusedCueFade = 0.15f;

// The layout is one table of offsets from the window's centre and side
// edges; the absolute points follow from the window size.
enum class Edge { Centre, Left, Right };
struct Placement {
    int tag;
    Edge edge;
    float dx;
    float dy;
};
const Placement kPlacements[] = {
    {MainSceneTagLogo, Edge::Centre, -134, 212},
    {MainSceneTagSettingsButton, Edge::Centre, 136, 212},
    {MainSceneTagLanguage, Edge::Centre, 86, 222},
    {MainSceneTagDisplayM, Edge::Left, 15, 171},
    {MainSceneTagDisplay1, Edge::Right, -10, 171},
    {MainSceneTagDisplay0, Edge::Right, -6, 133},
};

const float kKeyColumns[] = {-118, -40, 40, 118};
const float kKeyRows[] = {71, 24, -24, -71, -118, -166};
const CalculaterTag kKeyGrid[6][4] = {
    {CalculaterTagMC, CalculaterTagMPlus, CalculaterTagMMinus, CalculaterTagMR},
    {CalculaterTagClear, CalculaterTagBack, CalculaterTagSound, CalculaterTagDivide},
    {CalculaterTagNum7, CalculaterTagNum8, CalculaterTagNum9, CalculaterTagTimes},
    {CalculaterTagNum4, CalculaterTagNum5, CalculaterTagNum6, CalculaterTagMinus},
    {CalculaterTagNum1, CalculaterTagNum2, CalculaterTagNum3, CalculaterTagPlus},
    {CalculaterTagNegative, CalculaterTagNum0, CalculaterTagPoint, CalculaterTagEqual},
};

const char* const kObserved[] = {
    "CalculaterEventDisplayChanged", "KpCCSoundNumberEventPlayStart", "KpCCSoundNumberEventPlayEnd",
    "AppEventLanguageChanged",       "AppEventSoundEffectChanged",    "CalculaterEventKeyRefused",
};

engine::Vec2 placed(Edge edge, float dx, float dy) {
    switch (edge) {
        case Edge::Left:
            return KpCCUtility::pointOffsetLeft(dx, dy);
        case Edge::Right:
            return KpCCUtility::pointOffsetRight(dx, dy);
        default:
            return KpCCUtility::pointOffsetCenter(dx, dy);
    }
}

std::string clearPicture() {
    return Calculater::shared()->getDisplayAcStatus() == 0 ? "ac.png" : "c.png";
}

std::string languagePicture() {
    switch (Calculater::shared()->getSoundLanguage()) {
        case KpCCSoundNumberLanguageChinese:
            return "language_zh.png";
        case KpCCSoundNumberLanguageEnglish:
            return "language_en.png";
        default:
            return "language_close.png";
    }
}

// The picture drawn over a key's background.
std::string symbolPicture(int tag) {
    if (tag >= CalculaterTagNum0 && tag <= CalculaterTagNum9) {
        return std::to_string(tag - CalculaterTagNum0) + ".png";
    }
    switch (tag) {
        case CalculaterTagClear:
            return clearPicture();
        case CalculaterTagBack:
            return "back.png";
        case CalculaterTagSound:
            return "sound.png";
        case CalculaterTagPoint:
            return "point.png";
        case CalculaterTagNegative:
            return "negative.png";
        case CalculaterTagPlus:
            return "plus.png";
        case CalculaterTagMinus:
            return "minus.png";
        case CalculaterTagTimes:
            return "times.png";
        case CalculaterTagDivide:
            return "divide.png";
        case CalculaterTagEqual:
            return "equal.png";
        case CalculaterTagMC:
            return "mc.png";
        case CalculaterTagMR:
            return "mr.png";
        case CalculaterTagMPlus:
            return "m_plus.png";
        default:
            return "m_minus.png";
    }
}

// A display line wider than the room it has (the stand-in for a missing
// system font may be wider than the font the layout was made for) is shrunk
// to fit, so that no digit runs off the window.
void fitDisplayLine(engine::Node* label) {
    if (!label) return;
    const float right = label->getPosition().x;
    const float room = label->getTag() == MainSceneTagDisplay0 ? right - kDisplay0Margin
                                                               : right - kDisplay1LeftEdge;
    const float width = label->getContentSize().width;
    label->setScale(width > room && width > 0 ? room / width : 1.0f);
}

void playClick() {
    if (Calculater::shared()->getSoundEffect()) {
        engine::AudioEngine::getInstance().playEffect("common_click.wav", false, 1.0f, 0.0f, 1.0f);
    }
}

}  // namespace

engine::RefPtr<engine::Scene> MainScene::createScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (!scene) return scene;
    if (engine::RefPtr<MainScene> screen = MainScene::create()) scene->addChild(screen.get());
    return scene;
}

engine::RefPtr<MainScene> MainScene::create() {
    engine::RefPtr<MainScene> screen = engine::makeRef<MainScene>();
    if (!screen->init()) return engine::RefPtr<MainScene>();
    return screen;
}

MainScene::~MainScene() {
    uninit();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

bool MainScene::init() {
    listenToTouchesAndKeys(this);

    // Every picture and sound of the screen is found through these.
    KpCCUtility::resetSearchPaths(AppCommon::getInstance()->getSearchPaths());
    KpCCUtility::appendSearchPaths(
        {"class/home", "class/home/sound", "class/home/sound/sound_number",
         "class/home/sound/sound_number/en", "class/home/sound/sound_number/zh"});

    uiChangeCurrentFrame();

    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(this, kObserved[0],
                       [this](const engine::Value& v) { handleCalculaterEventDisplayChanged(v); });
    center.addObserver(this, kObserved[1],
                       [this](const engine::Value& v) { handleCalculaterEventPlayStart(v); });
    center.addObserver(this, kObserved[2],
                       [this](const engine::Value& v) { handleCalculaterEventPlayEnd(v); });
    center.addObserver(this, kObserved[3],
                       [this](const engine::Value& v) { handleAppEventLanguageChanged(v); });
    center.addObserver(this, kObserved[4],
                       [this](const engine::Value& v) { handleAppEventSoundEffectChanged(v); });
    center.addObserver(this, kObserved[5],
                       [this](const engine::Value& v) { handleCalculaterEventKeyRefused(v); });

    AppCommon::getInstance()->adRequest();
    return true;
}

void MainScene::uninit() {
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
}

// ---- Layout -----------------------------------------------------------------

void MainScene::uiChangeCurrentFrame() {
    uiDataMapPointsResetWithCurrentFrame();
    uiResetWithCurrentFrame();
}

void MainScene::uiDataMapPointsResetWithCurrentFrame() {
    Calculater::shared()->setDisplayConfig(12, 9);
    for (const Placement& p : kPlacements) {
        pointsByTag[p.tag] = placed(p.edge, p.dx, p.dy);
    }
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            pointsByTag[kKeyGrid[row][column]] =
                KpCCUtility::pointOffsetCenter(kKeyColumns[column], kKeyRows[row]);
        }
    }
    fontSizesByTag[MainSceneTagDisplayM] = 20;
    fontSizesByTag[MainSceneTagDisplay1] = 20;
    fontSizesByTag[MainSceneTagDisplay0] = 50;
}

void MainScene::uiResetWithCurrentFrame() {
    removeAllChildrenWithCleanup(true);
    Calculater* calc = Calculater::shared();

    auto addPicture = [this](const std::string& file, int tag, const engine::Vec2& at) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
        if (!sprite) return sprite;
        if (tag != -1) sprite->setTag(tag);
        sprite->setPosition(at);
        addChild(sprite.get());
        return sprite;
    };
    addPicture("main_bg.png", -1, KpCCUtility::pointOffsetCenter(0, 0));
    addPicture("logo.png", MainSceneTagLogo, pointsByTag[MainSceneTagLogo]);
    addPicture("settings.png", MainSceneTagSettingsButton, pointsByTag[MainSceneTagSettingsButton]);
    if (auto indicator = addPicture(languagePicture(), MainSceneTagLanguage,
                                    pointsByTag[MainSceneTagLanguage])) {
        if (calc->isPlaying()) runSpeakingAnimation(indicator.get());
    }

    struct DisplayLine {
        int tag;
        std::string text;
        const char* font;
        engine::Vec2 anchor;
        engine::Color3B color;
    };
    const DisplayLine labels[] = {
        {MainSceneTagDisplayM, calc->getDisplayM(), "Verdana-Bold", engine::Vec2(0, 0.5f),
         engine::Color3B(245, 127, 0)},
        {MainSceneTagDisplay1, calc->getDisplay1(), "TrebuchetMS", engine::Vec2(1, 0.5f),
         engine::Color3B(245, 127, 0)},
        {MainSceneTagDisplay0, calc->getDisplay0(), "TrebuchetMS", engine::Vec2(1, 0.5f),
         engine::Color3B(20, 160, 33)},
    };
    for (const DisplayLine& line : labels) {
        engine::RefPtr<engine::Label> label =
            engine::Label::createWithSystemFont(line.text, line.font, fontSizesByTag[line.tag]);
        if (!label) continue;
        label->setTag(line.tag);
        label->setAnchorPoint(line.anchor);
        label->setPosition(pointsByTag[line.tag]);
        label->setHorizontalAlignment(engine::TextHAlignment::Left);
        label->setVerticalAlignment(engine::TextVAlignment::Top);
        label->setTextColor(engine::Color4B(line.color.r, line.color.g, line.color.b, 255));
        addChild(label.get());
        if (line.tag != MainSceneTagDisplayM) fitDisplayLine(label.get());
    }

    // Clear, delete and speak first, then the rest in tag order.
    std::vector<int> keys = {CalculaterTagClear, CalculaterTagBack, CalculaterTagSound};
    for (int tag = CalculaterTagNum0; tag <= CalculaterTagMMinus; ++tag) keys.push_back(tag);
    for (int tag : keys) {
        const engine::Vec2 at = pointsByTag[tag];
        addPicture(
            "button_" + uiButtonBackgroudColor(static_cast<CalculaterTag>(tag)) + "_normal.png",
            tag, at);
        addPicture(symbolPicture(tag), tag == CalculaterTagClear ? MainSceneTagClearPicture : -1,
                   at);
    }
}

void MainScene::uiResetWithSoundLanguage() {
    const std::string picture = languagePicture();
    auto* indicator = dynamic_cast<engine::Sprite*>(getChildByTag(MainSceneTagLanguage));
    if (!indicator) return;
    indicator->stopAllActions();
    indicator->setTexture(picture);
}

std::string MainScene::uiButtonBackgroudColor(CalculaterTag tag) const {
    if (tag == CalculaterTagClear || tag == CalculaterTagBack) return "pink";
    if (tag >= CalculaterTagNum0 && tag <= CalculaterTagNegative) return "blue";
    if (tag >= CalculaterTagPlus && tag <= CalculaterTagEqual) return "purple";
    if (tag >= CalculaterTagMC && tag <= CalculaterTagMMinus) return "green";
    return "orange";
}

void MainScene::runSpeakingAnimation(engine::Node* indicator) {
    // A phrase taken in the instant between the last one's end and its
    // play-end notification starts again while the animation runs: a second
    // one would fight the first over the pictures.
    if (indicator->getActionByTag(kSpeakingActionTag)) return;
    auto animation = KpCCAnimation::animationWithFile("language_speaking_", ".png", 1, 4, 0.5f);
    if (!animation) return;
    auto forever = engine::RepeatForever::create(engine::Animate::create(animation));
    forever->setTag(kSpeakingActionTag);
    indicator->runAction(forever.get());
}

namespace {

// The flash's course: held, faded, then gone from the screen.
void runRefusedCue(engine::Node* cue) {
    cue->runAction(
        engine::Sequence::create({
                                     engine::DelayTime::create(kRefusedCueHold),
                                     engine::FadeOut::create(kRefusedCueFade),
                                     engine::CallFunc::create([cue] { cue->removeFromParent(); }),
                                 })
            .get());
}

// Whether the shown flash would come back to the same place among its
// siblings if it were taken off and added again: no sibling after it draws
// at its level or below.
bool lastOfItsLevel(const engine::Node& cue) {
    const auto& siblings = cue.getParent()->getChildren();
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&cue](const auto& c) { return c.get() == &cue; });
    return std::all_of(std::next(it), siblings.end(), [&cue](const auto& c) {
        return c->getLocalZOrder() > cue.getLocalZOrder();
    });
}

}  // namespace

void MainScene::uiShowRefusedCue() {
    // One flash at a time: a key refused during one starts it afresh. Keys
    // refused in a burst restart the flash that is shown (its actions
    // stopped, its fade undone, its course run anew), which is what taking
    // it off and adding a fresh one would show, without a new node per key.
    engine::Node* shown = getChildByTag(MainSceneTagRefusedCue);
    engine::RefPtr<engine::Node> cue;
    const bool restart = shown && lastOfItsLevel(*shown);
    if (restart) {
        cue = engine::RefPtr<engine::Node>(shown);
        cue->stopAllActions();
        cue->setOpacity(255);
    } else {
        if (shown) shown->removeFromParent();
        cue = engine::Scale9Sprite::create("display_refused.png");
        if (!cue) return;
        cue->setTag(MainSceneTagRefusedCue);
    }
    const engine::Size win = engine::Director::getInstance().getWinSize();
    cue->setContentSize(
        engine::Size(win.width - 2 * kDisplaySideInset, kDisplayTop - kDisplayBottom));
    cue->setPosition(KpCCUtility::pointOffsetCenter(0, (kDisplayTop + kDisplayBottom) / 2));
    if (!restart) addChild(cue.get());
    runRefusedCue(cue.get());
}

// ---- Touches and keys -------------------------------------------------------

bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (openPanelAt(point)) return true;

    // A second finger takes the held key over; the first key must not stay
    // shrunk when its own touch ends on the new one's record.
    if (pressedKeyTag > CalculaterTagNone) {
        if (engine::Node* held = getChildByTag(pressedKeyTag)) held->setScale(1.0f);
    }
    pressedKeyTag = CalculaterTagNone;
    // Each key as getChildByTag finds it (the first child with its tag), in
    // one walk over the children.
    engine::Node* keys[CalculaterTagMMinus - CalculaterTagSound + 1] = {};
    for (const auto& child : getChildren()) {
        const int tag = child->getTag();
        if (tag < CalculaterTagSound || tag > CalculaterTagMMinus) continue;
        if (!keys[tag - CalculaterTagSound]) keys[tag - CalculaterTagSound] = child.get();
    }
    for (int tag = CalculaterTagSound; tag <= CalculaterTagMMinus; ++tag) {
        engine::Node* key = keys[tag - CalculaterTagSound];
        if (!key || !key->getBoundingBox().containsPoint(point)) continue;
        Calculater* calc = Calculater::shared();
        if (tag == CalculaterTagSound && calc->getSoundLanguage() == KpCCSoundNumberLanguageNone &&
            !calc->isPlaying()) {
            // A hint that the voice is off; a blink already running is left to finish.
            engine::Node* indicator = getChildByTag(MainSceneTagLanguage);
            if (indicator && !indicator->getActionByTag(kBlinkActionTag)) {
                auto blink = engine::Blink::create(1.0f, 3);
                blink->setTag(kBlinkActionTag);
                indicator->runAction(blink.get());
            }
        }
        pressedKeyTag = tag;
        break;
    }
    if (pressedKeyTag > CalculaterTagNone) {
        Calculater::shared()->enter(static_cast<CalculaterTag>(pressedKeyTag));
        if (engine::Node* key = getChildByTag(pressedKeyTag)) key->setScale(kPressedScale);
    }
    return true;
}

bool MainScene::openPanelAt(const engine::Vec2& point) {
    engine::Node* logo = getChildByTag(MainSceneTagLogo);
    engine::Node* settings = getChildByTag(MainSceneTagSettingsButton);
    engine::RefPtr<engine::Node> panel;
    int panelTag = 0;
    if (logo && logo->getBoundingBox().containsPoint(point)) {
        panel = AboutLayer::create();
        panelTag = MainSceneTagAboutLayer;
    } else if (settings && settings->getBoundingBox().containsPoint(point)) {
        panel = SettingsLayer::create();
        panelTag = MainSceneTagSettingsLayer;
    } else {
        return false;
    }
    if (!panel) return true;
    panel->setTag(panelTag);
    // On the scene, above this screen, so that it is asked for touches first.
    if (engine::Node* scene = getParent()) scene->addChild(panel.get());
    playClick();
    return true;
}

void MainScene::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void MainScene::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (pressedKeyTag <= CalculaterTagNone) return;
    const int tag = pressedKeyTag;
    pressedKeyTag = CalculaterTagNone;
    if (engine::Node* key = getChildByTag(tag)) key->setScale(1.0f);
}

void MainScene::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (key != engine::KeyCode::KEY_BACK) return;
    KpCCResourceString* strings = KpCCResourceString::shared();
    // Leaving, a confirmation or a second-press rule are the Java side's.
    KpCCUtility::exitAndroid(strings->getUserLocString("exitAndroidToast"),
                             strings->getUserLocString("OK"), strings->getUserLocString("Cancel"));
}

// ---- Notifications ----------------------------------------------------------

void MainScene::handleCalculaterEventDisplayChanged(const engine::Value& /*object*/) {
    Calculater* calc = Calculater::shared();
    const std::pair<int, std::string> texts[] = {
        {MainSceneTagDisplayM, calc->getDisplayM()},
        {MainSceneTagDisplay1, calc->getDisplay1()},
        {MainSceneTagDisplay0, calc->getDisplay0()},
    };
    for (const auto& [tag, text] : texts) {
        auto* label = dynamic_cast<engine::Label*>(getChildByTag(tag));
        if (!label) continue;
        label->setString(text);
        if (tag != MainSceneTagDisplayM) fitDisplayLine(label);
    }
    auto* clear = dynamic_cast<engine::Sprite*>(getChildByTag(MainSceneTagClearPicture));
    // Most keys leave the clear key as it is: no picture lookup for those.
    if (clear && clear->getPictureFile() != clearPicture()) clear->setTexture(clearPicture());
}

void MainScene::handleCalculaterEventPlayStart(const engine::Value& /*object*/) {
    if (engine::Node* indicator = getChildByTag(MainSceneTagLanguage)) {
        runSpeakingAnimation(indicator);
    }
}

void MainScene::handleCalculaterEventPlayEnd(const engine::Value& /*object*/) {
    uiResetWithSoundLanguage();
}

void MainScene::handleAppEventLanguageChanged(const engine::Value& /*object*/) {
    // While the voice plays, the play-end notification shows the new language.
    if (!Calculater::shared()->isPlaying()) uiResetWithSoundLanguage();
}

void MainScene::handleAppEventSoundEffectChanged(const engine::Value& /*object*/) {}

void MainScene::handleCalculaterEventKeyRefused(const engine::Value& /*object*/) {
    uiShowRefusedCue();
}

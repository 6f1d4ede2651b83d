/*
 * Shows the credits as a full-window panel that rolls like closing titles and goes away on a
 * touch. init() registers the input listeners and has uiReset() lay out the labels below the
 * bottom edge; each label then runs its own copy of one movement. When the first heading's
 * movement is over, funShowEnding() fades a second backdrop and the app's name in over the
 * finished roll. The size and gap constants feed both the layout and rollDistance(), so a change
 * to one formula has to be matched in the other. The destructor takes the listeners off again.
 */
#include "Classes/AboutLayer.h"
#include "Classes/ScreenInput.h"

#include "Classes/Calculater.h"
#include "KpCCUtility/KpCCResourceString.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

namespace {

// Marks the backdrop that onTouchBegan() looks up. funShowEnding() leaves its own backdrop
// untagged, so the lookup keeps finding the first one.
const int kBackdropTag = 11;
const char* const kHeadingFont = "Georgia-Bold";
const float kHeadingSize = 21;
const char* const kNameFont = "Georgia-Italic";
const float kNameSize = 18;
const float kHeadingGap = 40;  // below a block's last line, before the next heading
const float kNameGap = 10;     // below a heading and between names
const float kRollSpeed = 40;   // points per second
const char* const kEndingFont = "Georgia-BoldItalic";
const float kEndingSize = 25;
const float kEndingFade = 1;
const engine::Color4B kYellow(255, 255, 0, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

// Gives a null pointer when the label cannot be made. Callers test for that and leave the line
// out, while uiReset() still reserves its space.
engine::RefPtr<engine::Label> makeLabel(const std::string& text, const char* font, float size,
                                        const engine::Color4B& color) {
    auto label = engine::Label::createWithSystemFont(text, font, size);
    if (!label) return label;
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    label->setVerticalAlignment(engine::TextVAlignment::Top);
    label->setTextColor(color);
    return label;
}

}  // namespace

engine::RefPtr<AboutLayer> AboutLayer::create() {
    engine::RefPtr<AboutLayer> panel = engine::makeRef<AboutLayer>();
    if (!panel->init()) return engine::RefPtr<AboutLayer>();
    return panel;
}

AboutLayer::AboutLayer() { engine::Log::print("AboutLayer"); }

AboutLayer::~AboutLayer() {
    engine::Log::print("~AboutLayer");
    uninit();
}

bool AboutLayer::init() {
    listenToTouchesAndKeys(this);
    uiReset();
    return true;
}

void AboutLayer::uninit() {
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
}

// The headings are lookup keys, so a key changed here has to change in AppLocalStrings too, where
// 程序 has the English text Programming. A block or a name added to this list needs no further
// change: positions and roll length are both counted from it.
std::vector<AboutCast> AboutLayer::credits() {
    KpCCResourceString* strings = KpCCResourceString::shared();
    return {
        {KpCCUtility::getBundleDisplayName(),
         {" Version: " + KpCCUtility::getBundleVersion() + " "}},
        {strings->getUserLocString("产品策划"), {" Oren Tal "}},
        {strings->getUserLocString("程序"), {" Oren Tal "}},
        {strings->getUserLocString("美术"), {" Mira Kest ", " Pavo Lind "}},
        {strings->getUserLocString("语音"), {" Ilse Varn ", " Noor Fenn "}},
    };
}

float AboutLayer::rollDistance(const std::vector<AboutCast>& casts, float windowHeight) {
    // With the five blocks and seven lines of credits() and a window 480 high, this gives 61 * 5 -
    // 40 + 21 + 28 * 7 + 480 = 962 points. The list itself is 461 high, so its last line stops 21
    // points, one heading's height, above the top edge. No heading follows the last block, hence
    // the one kHeadingGap taken off.
    float lines = 0;
    for (const AboutCast& cast : casts) lines += static_cast<float>(cast.names.size());
    const auto blocks = static_cast<float>(casts.size());
    const float distance = (kHeadingSize + kHeadingGap) * blocks - kHeadingGap + kHeadingSize +
                           (kNameSize + kNameGap) * lines + windowHeight;
    return distance > 0 ? distance : 0;
}

void AboutLayer::uiReset() {
    // Lets a repeated call start from an empty panel instead of stacking a second list on the
    // first.
    removeAllChildrenWithCleanup(true);
    const engine::Size win = engine::Director::getInstance().getWinSize();

    if (auto backdrop = engine::Scale9Sprite::create("black_bg.png")) {
        backdrop->setTag(kBackdropTag);
        backdrop->setPosition(KpCCUtility::pointOffsetCenter(0, 0));
        backdrop->setContentSize(win);
        addChild(backdrop.get());
    }

    const std::vector<AboutCast> casts = credits();
    const float distance = rollDistance(casts, win.height);
    const float duration = distance / kRollSpeed;
    // Offsets count from the window's centre, so this is the bottom edge. Labels are anchored at
    // their top middle, so the first heading starts just out of sight.
    const float y0 = -win.height / 2;
    int headings = 0, names = 0;
    // Makes a new action for each label. Equal distance and duration keep the spacing fixed while
    // the lines move; at 40 points per second, 962 points take about 24 seconds.
    auto roll = [distance, duration]() {
        return engine::MoveBy::create(duration, engine::Vec2(0, distance));
    };
    for (size_t block = 0; block < casts.size(); ++block) {
        // The second heading, after one heading and one name, starts 61 + 28 = 89 below the first.
        // The name between them ends at 21 + 10 + 18 = 49, which leaves the 40 of kHeadingGap.
        const float y = y0 - ((kHeadingSize + kHeadingGap) * static_cast<float>(headings) +
                              (kNameSize + kNameGap) * static_cast<float>(names));
        if (auto heading = makeLabel(casts[block].role, kHeadingFont, kHeadingSize, kYellow)) {
            heading->setAnchorPoint(engine::Vec2(0.5f, 1));
            heading->setPosition(KpCCUtility::pointOffsetCenter(0, y));
            addChild(heading.get());
            if (block == 0) {
                // All lines move together, so the first one's end is the roll's end.
                auto ending = engine::CallFunc::create([this]() { funShowEnding(); });
                heading->runAction(engine::Sequence::create({roll(), ending}).get());
            } else {
                heading->runAction(roll().get());
            }
        }
        ++headings;
        for (size_t j = 0; j < casts[block].names.size(); ++j) {
            const float top =
                y - kHeadingSize - kNameGap - (kNameSize + kNameGap) * static_cast<float>(j);
            if (auto name = makeLabel(casts[block].names[j], kNameFont, kNameSize, kWhite)) {
                name->setAnchorPoint(engine::Vec2(0.5f, 1));
                name->setPosition(KpCCUtility::pointOffsetCenter(0, top));
                addChild(name.get());
                name->runAction(roll().get());
            }
            ++names;
        }
    }
}

void AboutLayer::funShowEnding() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // Goes in before the title so that the title lies on top of it. Both start at opacity 0, or
    // they would show at full strength before the fade begins.
    if (auto backdrop = engine::Scale9Sprite::create("black_bg.png")) {
        backdrop->setPosition(KpCCUtility::pointOffsetCenter(0, 0));
        backdrop->setContentSize(win);
        backdrop->setOpacity(0);
        addChild(backdrop.get());
        backdrop->runAction(engine::FadeIn::create(kEndingFade).get());
    }
    if (auto title =
            makeLabel(KpCCUtility::getBundleDisplayName(), kEndingFont, kEndingSize, kYellow)) {
        title->setPosition(KpCCUtility::pointOffsetCenter(0, 0));
        title->setOpacity(0);
        addChild(title.get());
        title->runAction(engine::FadeIn::create(kEndingFade).get());
    }
}

bool AboutLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A child's bounding box is given in its parent's coordinates, so the touch is brought into
    // the panel's own before the test.
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (Calculater::shared()->getSoundEffect()) {
        engine::AudioEngine::getInstance().playEffect("common_click.wav", false, 1.0f, 0.0f, 1.0f);
    }
    engine::Node* backdrop = getChildByTag(kBackdropTag);
    if (backdrop && backdrop->getBoundingBox().containsPoint(point)) {
        // Removed on the next tick, not inside this handler.
        scheduleOnce(
            [this](float) {
                // Leaving the parent may drop the last reference to the panel while this lambda
                // still runs on it; keep holds the panel until the removal has returned.
                engine::RefPtr<engine::Node> keep(this);
                removeFromParentAndCleanup(true);
            },
            0, "close");
    }
    return true;
}

// The panel closes on first contact, which leaves nothing to do for a move or a release.
void AboutLayer::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void AboutLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

// The back key is the main screen's, also while the panel is shown.
void AboutLayer::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/) {}

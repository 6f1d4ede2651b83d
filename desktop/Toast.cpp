/*
 * Keeps at most one toast, a label on a dark box, in one static reference that the functions
 * share. show() takes the old one away and adds the new to the running scene with a timer that
 * removes it; hideUnderPanels() acts only at the moment it is called, so the host calls it
 * repeatedly.
 */
#include "desktop/Toast.h"

#include "Classes/HostControl.h"
#include "desktop/HostSession.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace vocalino {
namespace {

constexpr int kToastTag = 9901;
constexpr double kToastSeconds = 2.0;

// The toast while it shows.
engine::RefPtr<engine::Node>& shownToast() {
    static engine::RefPtr<engine::Node> toast;
    return toast;
}

bool panelShown() { return HostControl().shownPanel() != HostControl::Panel::None; }

}  // namespace

void Toast::show(const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    engine::RefPtr<engine::Node>& current = shownToast();
    // After its timer the old toast is still referenced but has no parent, hence both checks.
    if (current && current->getParent()) current->removeFromParent();
    current.reset();
    // Over a panel it would hide the panel's text: the panel comes first.
    if (panelShown()) return;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    auto label = engine::Label::createWithSystemFont(text, "Verdana", 18);
    if (!label) return;
    const engine::Size textSize = label->getContentSize();
    auto toast = engine::LayerColor::create(engine::Color4B(40, 40, 40, 230), textSize.width + 32,
                                            textSize.height + 20);
    if (!toast) return;
    toast->setIgnoreAnchorPointForPosition(false);
    toast->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Low on the window, over the banner's place, so it hides no key.
    toast->setPosition(win.width / 2, 30.0f);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The box's centre: text of 100 by 20 gives a box of 132 by 40 and the label at 66, 20.
    label->setPosition((textSize.width + 32) / 2, (textSize.height + 20) / 2);
    label->setColor(engine::Color3B(255, 255, 255));
    toast->addChild(label.get());
    scene->addChild(toast.get(), 10000, kToastTag);
    current = toast;
    engine::Node* shown = toast.get();
    // A plain pointer, since a RefPtr held by the node's own timer could keep the node alive.
    shown->scheduleOnce([shown](float) { shown->removeFromParent(); }, kToastSeconds, "toast");
}

void Toast::hideUnderPanels() {
    engine::RefPtr<engine::Node>& current = shownToast();
    if (current && current->getParent() && panelShown()) current->removeFromParent();
}

void Toast::releaseAtEnd(HostSession& session) {
    // Otherwise the static would hold the node until the program exits, past the session's end.
    session.atEnd([] { shownToast().reset(); });
}

}  // namespace vocalino

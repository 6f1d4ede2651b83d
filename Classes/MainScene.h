#pragma once

#include "Classes/CalculaterTag.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"

#include <map>
#include <string>

namespace engine {
class Event;
class Scene;
class Touch;
enum class KeyCode;
}  // namespace engine

// Tags of the main screen's elements other than the keys, which carry their
// CalculaterTag.
enum MainSceneTag {
    MainSceneTagLogo = 9001,
    MainSceneTagSettingsButton = 9002,
    MainSceneTagLanguage = 9003,
    MainSceneTagDisplayM = 9004,
    MainSceneTagDisplay1 = 9005,
    MainSceneTagDisplay0 = 9006,
    MainSceneTagClearPicture = 9007,
    // The display's short flash for a refused key, there only while it shows.
    MainSceneTagRefusedCue = 9008,
    MainSceneTagAboutLayer = 9009,
    MainSceneTagSettingsLayer = 9010,
};

// The calculator screen, the app's only scene: background, logo, settings
// icon, language indicator, three display labels and 24 keys. Touches on a
// key go to the calculator; the display follows the calculator's
// notifications; the logo and the settings icon open the two panels over it.
class MainScene : public engine::Layer {
public:
    // A new scene holding one main screen.
    static engine::RefPtr<engine::Scene> createScene();
    // nullptr when the screen cannot be created.
    static engine::RefPtr<MainScene> create();

    MainScene() = default;
    ~MainScene() override;
    const char* getClassName() const override { return "MainScene"; }

    // The creation steps: listeners, search paths, layout, observers, ad.
    bool init();
    // Removes the screen's event listeners.
    void uninit();

    void uiChangeCurrentFrame();
    void uiDataMapPointsResetWithCurrentFrame();
    void uiResetWithCurrentFrame();
    void uiResetWithSoundLanguage();
    // Flashes the display for a key the calculator refused (under 300 ms),
    // so that a refusal shows with the key sounds off or no audio device.
    void uiShowRefusedCue();
    std::string uiButtonBackgroudColor(CalculaterTag tag) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    void handleCalculaterEventDisplayChanged(const engine::Value& object);
    void handleCalculaterEventPlayStart(const engine::Value& object);
    void handleCalculaterEventPlayEnd(const engine::Value& object);
    void handleAppEventLanguageChanged(const engine::Value& object);
    void handleAppEventSoundEffectChanged(const engine::Value& object);
    void handleCalculaterEventKeyRefused(const engine::Value& object);

    const std::map<int, engine::Vec2>& getPointsByTag() const { return pointsByTag; }
    const std::map<int, float>& getFontSizesByTag() const { return fontSizesByTag; }
    int getPressedKeyTag() const { return pressedKeyTag; }

private:
    // Opens a panel above the screen on a touch of the logo or the settings icon.
    bool openPanelAt(const engine::Vec2& point);
    void runSpeakingAnimation(engine::Node* indicator);

    std::map<int, engine::Vec2> pointsByTag;
    std::map<int, float> fontSizesByTag;
    int pressedKeyTag = CalculaterTagNone;
};

#pragma once

#include "KpCCHelper/KpCCSoundNumber.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
enum class KeyCode;
}  // namespace engine

enum SettingsLayerTag {
    SettingsLayerTagClose = 11,
    SettingsLayerTagLanguage = 101,
    SettingsLayerTagLanguageLabel = 102,
    SettingsLayerTagSoundEffect = 103,
};

// The settings panel over the main screen: steps the voice language (off,
// Chinese, English) and switches the key sounds, shows the app's name and
// version. Modal: it claims every touch until its close button removes it.
class SettingsLayer : public engine::Layer {
public:
    // nullptr when the panel cannot be created.
    static engine::RefPtr<SettingsLayer> create();

    SettingsLayer();
    ~SettingsLayer() override;
    const char* getClassName() const override { return "SettingsLayer"; }

    bool init();
    // Nothing to release: the listeners go away with the panel.
    void uninit();
    // Builds the panel again from the current settings.
    void uiReset();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // The panel's two settings changes, for every host that offers them:
    // the next voice language (off, Chinese, English, off, ...) and the key
    // sounds flipped, each stored by the calculator and then announced to
    // the app; shown runs in between, so that whoever shows the setting is
    // up to date when the observers run.
    using Shown = std::function<void(int value)>;
    static KpCCSoundNumberLanguage stepSoundLanguage(const Shown& shown = Shown());
    static bool toggleSoundEffect(const Shown& shown = Shown());

    // The language button's picture and text for a voice language.
    static std::string languageButtonPicture(int language);
    static std::string languageButtonText(int language);
};

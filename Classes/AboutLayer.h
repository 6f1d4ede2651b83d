#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Touch;
enum class KeyCode;
}  // namespace engine

// One block of the credits: a heading and the lines under it.
struct AboutCast {
    std::string role;
    std::vector<std::string> names;
};

// The about panel: a black backdrop over the main screen, the credits
// rolling up from the bottom edge, then the app's name fading in. Any touch
// closes it.
class AboutLayer : public engine::Layer {
public:
    // nullptr when the panel cannot be created.
    static engine::RefPtr<AboutLayer> create();

    AboutLayer();
    ~AboutLayer() override;
    const char* getClassName() const override { return "AboutLayer"; }

    bool init();
    // Removes the panel's event listeners.
    void uninit();
    // Builds the backdrop and the rolling credits afresh.
    void uiReset();
    // The second backdrop and the app's name, fading in once the roll is over.
    void funShowEnding();

    // The five credit blocks in the user's language.
    static std::vector<AboutCast> credits();
    // How far every line rolls: the whole list from below the bottom edge to
    // above the top, for a window of the given height; never negative.
    static float rollDistance(const std::vector<AboutCast>& casts, float windowHeight);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
};

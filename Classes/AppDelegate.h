#pragma once

#include "engine/platform/Application.h"

// The app as the engine runs it: launch, background and foreground. Created
// by the native start hook; the engine's application base registers it.
class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    // Releases the localized string store (the app's other singletons live on).
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    // The launch sequence: render view, frame rate, the app's initialisation,
    // then the main screen as the first scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses background music that is playing.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the music paused on the way out.
    void applicationWillEnterForeground() override;
};

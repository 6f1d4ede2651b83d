#pragma once

#include "engine/platform/Application.h"

// The app as the engine runs it: launch, background and foreground. Created
// by the native start hook; the engine's application base registers it.
class AppDelegate : public engine::Application {
public:
    // Bits per channel of the drawing surface the app asks the platform for.
    struct SurfaceRequest {
        int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    };

    AppDelegate() = default;
    // Releases the localized string store (the app's other singletons live on).
    ~AppDelegate() override;

    // Makes the request that the platform glue reads before it creates the
    // render surface: 8 bits per colour and alpha, depth 24, stencil 8.
    void initGLContextAttrs() override;
    // What was requested; all zero before the request.
    static SurfaceRequest getSurfaceRequest();
    // The launch sequence: render view, frame rate, the app's initialisation,
    // then the main screen as the first scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses background music that is playing.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the music paused on the way out.
    void applicationWillEnterForeground() override;
};

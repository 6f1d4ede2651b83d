/*
 * Carries the app through launch, background and return. The surface request is only recorded here
 * and has to be made before the platform creates the drawing surface. At launch the render view
 * comes first, then the app's initialisation, and the first scene is created only once that has
 * succeeded.
 */
#include "Classes/AppDelegate.h"

#include "Classes/AppCommon.h"
#include "Classes/MainScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace {

// Whether background music was playing when the app last went to the background.
bool g_musicWasPlaying = false;
AppDelegate::SurfaceRequest g_surfaceRequest;

}  // namespace

AppDelegate::~AppDelegate() { AppCommon::getInstance()->appUninit(); }

void AppDelegate::initGLContextAttrs() { g_surfaceRequest = {8, 8, 8, 8, 24, 8}; }

AppDelegate::SurfaceRequest AppDelegate::getSurfaceRequest() { return g_surfaceRequest; }

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    // A view that the host has already set is kept.
    if (!director.getRenderView()) {
        director.setRenderView(std::make_unique<engine::RenderView>("My Game"));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    if (AppCommon::getInstance()->appInit()) {
        director.runWithScene(MainScene::createScene());
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Stored on each trip to the background, false included, so that coming back does not start
    // music that was already silent.
    g_musicWasPlaying = audio.isBackgroundMusicPlaying();
    if (g_musicWasPlaying) audio.pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    if (g_musicWasPlaying) engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

#pragma once

#include "Classes/AppDelegate.h"
#include "Classes/AppStart.h"
#include "Classes/Calculater.h"
#include "Classes/HostControl.h"
#include "Classes/MainScene.h"
#include "KpCCHelper/KpCCSoundNumber.h"
#include "KpCCUtility/KpCCResourceString.h"
#include "KpUtility/KpUtility.h"

#include "engine/backends/testing/RecordingAudio.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "engine/time/NotificationCenter.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The whole app started headless as the hosts start it: the native start
// hook, the delegate's launch, the main screen as the running scene, on
// virtual time at 60 frames per second. Touches go through the engine's
// dispatch in design points.
class ScreenFixture : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    struct Start {
        engine::Size frame{640, 960};
        KpCCSoundNumberLanguage language = KpCCSoundNumberLanguageChinese;
        bool soundEffect = true;
        std::string userLanguage = "en";
    };

    void SetUp() override {
        engine::Application::setSystemLanguageOverride("en_US.UTF-8");
        engine::SettingsStore::getInstance().setBackend(
            std::make_unique<engine::MemorySettingsBackend>());
    }

    // Call once per test, after changing the settings store if need be.
    void launch(const Start& start) {
        engine::Director& director = engine::Director::getInstance();
        // Launched again: the last run's screen and delegate go first.
        director.end();
        delete engine::Application::getInstance();
        engine::FileUtils::getInstance().setFolderListingCache(true);
        director.setFrameSize(start.frame);
        KpUtility::setClock([] { return engine::FrameClock::shared().now(); });
        KpCCResourceString::releaseShared();
        KpCCResourceString::shared()->setUserLang(start.userLanguage);

        calc = Calculater::shared();
        calc->setSoundLanguage(start.language);
        calc->setSoundEffect(start.soundEffect);
        calc->init();

        vocalino_app_init(nullptr, nullptr);
        app = engine::Application::getInstance();
        ASSERT_NE(app, nullptr);
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        loop = std::make_unique<engine::HeadlessLoop>(director, 60);
        scene = director.getRunningScene();
        ASSERT_NE(scene, nullptr);
        screen = scene->getChildrenCount() > 0
                     ? dynamic_cast<MainScene*>(scene->getChildren().front().get())
                     : nullptr;
        ASSERT_NE(screen, nullptr);
        loop->stepFrame();
    }

    // Runs the frames until a phrase has ended, play-end notification included
    // (the voice stops counting as playing up to a tick before it posts).
    void finishSpeaking() {
        for (int i = 0; i < 60 * 60 && KpCCSoundNumber::shared()->isPlayingNumbers(); ++i) {
            loop->stepFrame();
        }
        loop->advance(0.2);
        EXPECT_FALSE(calc->isPlaying());
    }

    void TearDown() override {
        // The next test starts with a quiet voice.
        if (loop) finishSpeaking();
        delete engine::Application::getInstance();
        // The screen leaves while the members it reports to exist; a test
        // that launches again starts from no scene.
        engine::Director::getInstance().end();
        KpUtility::setClock(nullptr);
        engine::Application::setSystemLanguageOverride("");
    }

    // --- input, in design points ---
    void touchBegan(const engine::Vec2& at) {
        engine::EventDispatcher::getInstance().dispatchTouchBegan(touchId, at);
    }
    void touchMoved(const engine::Vec2& at) {
        engine::EventDispatcher::getInstance().dispatchTouchMoved(touchId, at);
    }
    void touchEnded(const engine::Vec2& at) {
        engine::EventDispatcher::getInstance().dispatchTouchEnded(touchId, at);
        ++touchId;
    }
    void tap(const engine::Vec2& at) {
        touchBegan(at);
        touchEnded(at);
    }
    // As the hosts do it: the back key released.
    void releaseBack() { HostControl().back(); }

    // Where an element of the main screen lies on the window.
    engine::Vec2 centreOf(int tag) const {
        engine::Node* node = screen->getChildByTag(tag);
        EXPECT_NE(node, nullptr) << "no element tagged " << tag;
        return node ? screen->convertToWorldSpace(node->getPosition()) : engine::Vec2();
    }
    // A key pressed as every host presses it: a touch on its picture, held
    // for a frame.
    void pressKey(int tag) {
        HostControl control;
        EXPECT_TRUE(control.pressKey(tag)) << "no key tagged " << tag;
        loop->stepFrame();
        control.releaseKey(tag);
    }

    template <typename T>
    T* element(int tag) const {
        return dynamic_cast<T*>(screen->getChildByTag(tag));
    }
    // The scene's children after the main screen, in drawing order.
    std::vector<engine::Node*> panels() const {
        std::vector<engine::Node*> out;
        for (const auto& child : scene->getChildren()) {
            if (child.get() != screen) out.push_back(child.get());
        }
        return out;
    }

    engine::LogCapture log;
    engine::RecordingAudio audio;
    Calculater* calc = nullptr;
    engine::Application* app = nullptr;
    engine::Scene* scene = nullptr;
    MainScene* screen = nullptr;
    std::unique_ptr<engine::HeadlessLoop> loop;
    int touchId = 0;
};

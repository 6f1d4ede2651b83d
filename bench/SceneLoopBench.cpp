// The frame loop's own costs on a scene shaped like the main screen: one
// touch through sixty listeners, and a frame in which nothing changed.
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

// A background layer, 50 keys in a grid (each with its own touch listener
// that hit-tests in node space, as the main screen's keys do), 3 text-sized
// nodes and 7 more listeners at fixed priorities: 60 listeners in all. The
// voice player's 0.1 s tick runs as in the app.
struct MainScreenLike {
    MainScreenLike() {
        auto& director = engine::Director::getInstance();
        scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        scene->addChild(layer);
        auto background = Node::create();
        background->setContentSize(Size(640, 960));
        layer->addChild(background, -1);
        for (int i = 0; i < 50; ++i) {
            auto key = Node::create();
            key->setContentSize(Size(100, 60));
            key->setAnchorPoint(Vec2(0.5f, 0.5f));
            const int column = i % 5;
            const int row = i / 5;
            key->setPosition(70.0f + 125.0f * static_cast<float>(column),
                             40.0f + 70.0f * static_cast<float>(row));
            key->setTag(991001 + i);
            layer->addChild(key);
            addKeyListener(key.get());
        }
        for (int i = 0; i < 3; ++i) {
            auto label = Node::create();
            label->setContentSize(Size(600, 40));
            label->setPosition(20, 800.0f + 45.0f * static_cast<float>(i));
            layer->addChild(label, 1);
        }
        for (int i = 0; i < 7; ++i) {
            auto fixed = engine::EventListenerTouchOneByOne::create();
            fixed->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
            engine::EventDispatcher::getInstance().addEventListenerWithFixedPriority(fixed, i + 1);
        }
        director.runWithScene(scene);
        voice = Node::create();
        voice->schedule([](float) {}, 0.1f, "tick");
        director.mainLoop(1.0 / 60);  // the first frame draws
    }
    ~MainScreenLike() { engine::Director::getInstance().end(); }

    void addKeyListener(Node* key) {
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [key](engine::Touch* t, engine::Event*) {
            const Vec2 p = key->convertToNodeSpace(t->getLocation());
            const Size& s = key->getContentSize();
            return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
        };
        listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
        engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener,
                                                                                      key);
    }

    // A fresh engine, going after the scene and the nodes.
    testsupport::TestEngineContext engine;
    RefPtr<engine::Scene> scene;
    RefPtr<Node> voice;
};

// A tap on the lowest, first-added key: the last of the keys to be asked,
// so the touch passes every listener before it is claimed. Target: 5 us.
void BM_TouchThroughSixtyListeners(benchmark::State& state) {
    MainScreenLike screen;
    auto& dispatcher = engine::EventDispatcher::getInstance();
    for (auto _ : state) {
        dispatcher.dispatchTouchBegan(1, Vec2(70, 40));
        dispatcher.dispatchTouchEnded(1, Vec2(70, 40));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchThroughSixtyListeners);

// A frame with nothing to draw: the timers and the actions look, nothing
// changed, nothing is drawn. Target: 20 us.
void BM_IdleFrame(benchmark::State& state) {
    MainScreenLike screen;
    auto& director = engine::Director::getInstance();
    const auto drawnBefore = director.getDrawnFrames();
    for (auto _ : state) director.mainLoop(1.0 / 60);
    if (director.getDrawnFrames() != drawnBefore) state.SkipWithError("an idle frame was drawn");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleFrame);

}  // namespace

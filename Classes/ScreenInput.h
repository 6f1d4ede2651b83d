#pragma once

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"

// The main screen and its panels hear input the same way: touches one by
// one, swallowing those they claim (so a panel drawn over the screen is
// modal), and released keys for the back key. Both listeners belong to the
// node: paused off the scene, removed with it.
template <typename Screen>
void listenToTouchesAndKeys(Screen* screen) {
    auto& dispatcher = engine::EventDispatcher::getInstance();
    auto touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [screen](engine::Touch* t, engine::Event* e) {
        return screen->onTouchBegan(t, e);
    };
    touch->onTouchMoved = [screen](engine::Touch* t, engine::Event* e) {
        screen->onTouchMoved(t, e);
    };
    touch->onTouchEnded = [screen](engine::Touch* t, engine::Event* e) {
        screen->onTouchEnded(t, e);
    };
    dispatcher.addEventListenerWithSceneGraphPriority(touch.get(), screen);
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [screen](engine::KeyCode k, engine::Event* e) {
        screen->onKeyReleased(k, e);
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys.get(), screen);
}

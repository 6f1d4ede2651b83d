/*
 * Feeds accelerometer readings to the shake detector and passes each completed shake to the
 * delegate. The detector locks itself on a shake, and a keyed one-shot timer started after the
 * callback unlocks it again.
 */
#include "KpCCHelper/KpCCShakeLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"

namespace {

const char* const kUnlockKey = "KpCCShakeLayer::startAcceleration";

}  // namespace

engine::RefPtr<KpCCShakeLayer> KpCCShakeLayer::create() {
    auto layer = engine::RefPtr<KpCCShakeLayer>::adopt(new KpCCShakeLayer());
    if (!layer->init()) return engine::RefPtr<KpCCShakeLayer>();
    return layer;
}

bool KpCCShakeLayer::init() {
    // Init clears the delegate, so setDelegate has to come after create(). The pending unlock goes
    // too, or an old timer could cut short a later lock.
    delegate_ = nullptr;
    detector_ = KpCCShakeDetector();
    unschedule(kUnlockKey);
    if (!listening_) {
        auto listener = engine::EventListenerAcceleration::create(
            [this](engine::Acceleration* reading, engine::Event* event) {
                onAcceleration(reading, event);
            });
        engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(
            listener.get(), this);
        listening_ = true;
    }
    return true;
}

void KpCCShakeLayer::startAcceleration(float /*delay*/) { detector_.unlock(); }

void KpCCShakeLayer::onAcceleration(engine::Acceleration* reading, engine::Event* /*event*/) {
    // Without a delegate the detector is not fed, so a jolt then does not arm it.
    if (!reading || detector_.isLocked() || !delegate_) return;
    const float m = KpCCShakeDetector::magnitudeSquared(reading->x, reading->y, reading->z);
    if (!detector_.onReading(m)) return;
    // The delegate may take the layer out of the scene when it hears the shake.
    engine::RefPtr<KpCCShakeLayer> keep(this);
    delegate_->onShake();
    scheduleOnce([this](float delay) { startAcceleration(delay); }, kLockSeconds, kUnlockKey);
}

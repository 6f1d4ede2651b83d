#pragma once

#include "KpCCHelper/KpCCShakeDetector.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
struct Acceleration;
}  // namespace engine

// Hears shakes from a KpCCShakeLayer.
class KpCCShakeLayerDelegate {
public:
    // Once per shake, when the calm after the jolt comes.
    virtual void onShake() = 0;
    virtual ~KpCCShakeLayerDelegate() = default;
};

// A layer that turns accelerometer readings into shakes for its delegate: a
// jolt above 2 g followed by a return to near rest is one shake, and for a
// second after it the readings are ignored. Readings arrive while the layer
// is in the running scene; switching the accelerometer on is up to the app.
class KpCCShakeLayer : public engine::Layer {
public:
    // How long readings are ignored after a shake.
    static constexpr float kLockSeconds = 1.0f;

    static engine::RefPtr<KpCCShakeLayer> create();
    const char* getClassName() const override { return "KpCCShakeLayer"; }

    // Clears the state and listens to the accelerometer with the layer's
    // scene-graph priority, so the listener lives and dies with the layer.
    bool init();

    KpCCShakeLayerDelegate* getDelegate() const { return delegate_; }
    // Not owned; none ignores every reading.
    void setDelegate(KpCCShakeLayerDelegate* delegate) { delegate_ = delegate; }

    // Ends the lock after a shake; scheduled once, kLockSeconds after it.
    void startAcceleration(float delay);
    // The accelerometer handler: x, y and z in g.
    void onAcceleration(engine::Acceleration* reading, engine::Event* event);

    bool isShaking() const { return detector_.isShaking(); }
    bool isLocked() const { return detector_.isLocked(); }

private:
    KpCCShakeLayer() = default;

    KpCCShakeLayerDelegate* delegate_ = nullptr;
    KpCCShakeDetector detector_;
    bool listening_ = false;
};

/*
 * Drives a shake layer inside a headless engine: acceleration readings enter through the event
 * dispatcher, virtual time moves through loop_, and CountingDelegate counts the reports. The tests
 * cover a jolt followed by a calm, the exact limits, the one-second lock after a report, and a
 * delegate that is missing or removes the layer while being told.
 */
#include "KpCCHelper/KpCCShakeLayer.h"

#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::RefPtr;

class CountingDelegate : public KpCCShakeLayerDelegate {
public:
    int shakes = 0;
    void onShake() override { ++shakes; }
};

// A shake layer in a running scene; readings go through the engine's
// dispatcher, time is virtual.
class KpCCShakeLayerTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        loop_.stepFrame();
        layer_ = KpCCShakeLayer::create();
        ASSERT_TRUE(layer_);
        scene_->addChild(layer_.get());
        layer_->setDelegate(&delegate_);
    }
    // Runs before any member is destroyed, so the fixture's references are dropped while
    // delegate_, loop_ and engine_ still exist.
    void TearDown() override {
        layer_ = RefPtr<KpCCShakeLayer>();
        scene_ = RefPtr<engine::Scene>();
    }

    static void read(double x, double y, double z) {
        engine::Acceleration reading;
        reading.x = x;
        reading.y = y;
        reading.z = z;
        engine::EventDispatcher::getInstance().dispatchAcceleration(reading);
    }
    static void jolt() { read(1.5, 1.5, 0); }  // m = 4.5
    static void calm() { read(0, 0, 1); }      // m = 1

    // Declared after engine_, so the engine context is built before the director is fetched here
    // and is destroyed after the loop.
    engine::HeadlessLoop loop_{engine::Director::getInstance()};
    RefPtr<engine::Scene> scene_;
    RefPtr<KpCCShakeLayer> layer_;
    CountingDelegate delegate_;
};

TEST_F(KpCCShakeLayerTest, StartsIdleWithoutDelegate) {
    auto fresh = KpCCShakeLayer::create();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getDelegate(), nullptr);
    EXPECT_FALSE(fresh->isShaking());
    EXPECT_FALSE(fresh->isLocked());
}

TEST_F(KpCCShakeLayerTest, JoltThenCalmIsOneShake) {
    jolt();
    EXPECT_TRUE(layer_->isShaking());
    EXPECT_EQ(delegate_.shakes, 0) << "reported at the calm, not at the jolt";
    read(1.0, 1.0, 0.5);  // m = 2.25: neither
    EXPECT_EQ(delegate_.shakes, 0);
    calm();
    EXPECT_EQ(delegate_.shakes, 1);
    EXPECT_FALSE(layer_->isShaking());
    EXPECT_TRUE(layer_->isLocked());
}

TEST_F(KpCCShakeLayerTest, ExactThresholdsNeitherArmNorReport) {
    read(2, 0, 0);  // m = 4 exactly
    EXPECT_FALSE(layer_->isShaking());
    calm();
    EXPECT_EQ(delegate_.shakes, 0);

    // A component whose float square is exactly 1.6f.
    float c = std::sqrt(1.6f);
    while (c * c < 1.6f) c = std::nextafter(c, 2.0f);
    while (c * c > 1.6f) c = std::nextafter(c, 0.0f);
    // The loops step c one float at a time, but not every float is the rounded square of another,
    // so the test stops here if c * c missed 1.6f.
    ASSERT_EQ(c * c, 1.6f);
    jolt();
    read(c, 0, 0);
    EXPECT_EQ(delegate_.shakes, 0);
    EXPECT_TRUE(layer_->isShaking());
    calm();
    EXPECT_EQ(delegate_.shakes, 1);
}

TEST_F(KpCCShakeLayerTest, ReadingsAreIgnoredForOneSecondAfterAShake) {
    jolt();
    calm();
    ASSERT_EQ(delegate_.shakes, 1);
    // 0.9 s is still inside the lock; the 0.15 s further down brings the total to 1.05 s, just
    // past one second.
    loop_.advance(0.9);
    jolt();
    calm();
    EXPECT_EQ(delegate_.shakes, 1);
    EXPECT_FALSE(layer_->isShaking()) << "the jolt while locked armed nothing";
    loop_.advance(0.15);
    EXPECT_FALSE(layer_->isLocked());
    calm();
    EXPECT_EQ(delegate_.shakes, 1);
    jolt();
    calm();
    EXPECT_EQ(delegate_.shakes, 2);
}

TEST_F(KpCCShakeLayerTest, WithoutDelegateEveryReadingIsIgnored) {
    layer_->setDelegate(nullptr);
    jolt();
    EXPECT_FALSE(layer_->isShaking());
    layer_->setDelegate(&delegate_);
    calm();
    EXPECT_EQ(delegate_.shakes, 0);
    // Taking the delegate away while armed keeps the layer armed but deaf.
    jolt();
    // The calm below goes unreported, and the same calm gives the one report once the delegate is
    // back.
    layer_->setDelegate(nullptr);
    calm();
    EXPECT_TRUE(layer_->isShaking());
    layer_->setDelegate(&delegate_);
    calm();
    EXPECT_EQ(delegate_.shakes, 1);
}

TEST_F(KpCCShakeLayerTest, ListenerGoesWithTheLayer) {
    // layer_ still holds a reference, so the layer object lives on and it is the removal from the
    // scene that silences it.
    layer_->removeFromParent();
    jolt();
    calm();
    EXPECT_EQ(delegate_.shakes, 0);
    layer_ = RefPtr<KpCCShakeLayer>();
    jolt();
    calm();
    EXPECT_EQ(delegate_.shakes, 0);
}

TEST_F(KpCCShakeLayerTest, DelegateMayRemoveTheLayerWhenItHearsTheShake) {
    class Remover : public KpCCShakeLayerDelegate {
    public:
        RefPtr<KpCCShakeLayer>* holder = nullptr;
        int shakes = 0;
        void onShake() override {
            ++shakes;
            (*holder)->removeFromParent();
            *holder = RefPtr<KpCCShakeLayer>();
        }
    } remover;
    // onShake drops the parent's reference and then the fixture's, so calm() has to get back out
    // through a layer that both have let go.
    remover.holder = &layer_;
    layer_->setDelegate(&remover);
    jolt();
    calm();
    EXPECT_EQ(remover.shakes, 1);
    EXPECT_FALSE(layer_);
    // Runs past the one-second lock, so an unlock still pending for the removed layer would come
    // due here.
    loop_.advance(2.0);
}

}  // namespace

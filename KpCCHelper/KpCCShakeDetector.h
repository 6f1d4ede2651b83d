#pragma once

// The shake rule of KpCCShakeLayer, apart from the layer and its listener: a
// strong jolt arms it, the calm that follows completes the shake, and then it
// stays locked until the layer's one-second timer unlocks it. Readings are
// squared magnitudes in g², so no square root is taken per reading.
class KpCCShakeDetector {
public:
    // Strictly above: more than 2 g arms.
    static constexpr float kJoltThreshold = 4.0f;
    // Strictly below: under about 1.26 g is calm.
    static constexpr float kCalmThreshold = 1.6f;

    // x² + y² + z² in float, as the readings are compared.
    static float magnitudeSquared(double x, double y, double z);

    // One reading; true when it completes a shake, which also locks the
    // detector. Ignored while locked.
    bool onReading(float magnitudeSquared);
    void unlock() { locked_ = false; }

    bool isShaking() const { return shaking_; }
    bool isLocked() const { return locked_; }

private:
    bool shaking_ = false;
    bool locked_ = false;
};

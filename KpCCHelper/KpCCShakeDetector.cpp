/*
 * Keeps the state machine behind shake detection: a strong reading arms it, a later calm one
 * reports the shake once and locks it, and readings are then dropped until unlock().
 */
#include "KpCCHelper/KpCCShakeDetector.h"

float KpCCShakeDetector::magnitudeSquared(double x, double y, double z) {
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    float fz = static_cast<float>(z);
    return fx * fx + fy * fy + fz * fz;
}

bool KpCCShakeDetector::onReading(float magnitudeSquared) {
    if (locked_) return false;
    if (magnitudeSquared > kJoltThreshold) shaking_ = true;
    if (shaking_ && magnitudeSquared < kCalmThreshold) {
        shaking_ = false;
        locked_ = true;
        return true;
    }
    return false;
}

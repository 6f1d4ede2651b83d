/*
 * Holds the two ways to fill a resolution: all zeros, or whole-number sizes stored as floats for
 * later scale arithmetic.
 */
#include "KpCCUtility/KpCCResolution.h"

// Zero marks an unset resolution; KpCCAd::suggestAdSize divides by frameScaleFactor, so it needs a
// filled one.
KpCCResolution::KpCCResolution()
    : frameWidth(0.0f),
      frameHeight(0.0f),
      frameScaleFactor(0.0f),
      designWidth(0.0f),
      designHeight(0.0f),
      designScaleFactor(0.0f) {}

KpCCResolution::KpCCResolution(int frameWidth_, int frameHeight_, float frameScaleFactor_,
                               int designWidth_, int designHeight_, float designScaleFactor_)
    : frameWidth(static_cast<float>(frameWidth_)),
      frameHeight(static_cast<float>(frameHeight_)),
      frameScaleFactor(frameScaleFactor_),
      designWidth(static_cast<float>(designWidth_)),
      designHeight(static_cast<float>(designHeight_)),
      designScaleFactor(designScaleFactor_) {}

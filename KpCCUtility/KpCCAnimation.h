#pragma once

#include "engine/actions/Animation.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

// A sprite-sheet animation: the sheets that hold its frames and how the
// frames are named and timed.
struct PlistAnimation {
    std::vector<std::string> plistFiles;
    std::string framePrefix;
    std::string frameSuffix;
    unsigned int startIndex = 0;
    unsigned int frameCount = 0;  // 1 to 99
    float frameDelay = 0.0f;
};

// Frame animations from numbered picture files or numbered sprite-sheet
// frames: prefix + number (plain decimal) [+ "-" + language for frames] +
// suffix, numbers from the start number on. Each result plays once; null on
// failure. Static functions only.
class KpCCAnimation {
public:
    // Picture files, each the language variant when one exists. One picture
    // that cannot be read fails the whole animation.
    static engine::RefPtr<engine::Animation> animationWithFile(
        std::string prefix, std::string suffix, std::string language, unsigned int start,
        unsigned int frameCount, float delay);
    static engine::RefPtr<engine::Animation> animationWithFile(std::string prefix,
                                                               std::string suffix,
                                                               unsigned int start,
                                                               unsigned int frameCount,
                                                               float delay);
    // In the device's language / the user's chosen language.
    static engine::RefPtr<engine::Animation> animationWithSystemLocFile(std::string prefix,
                                                                        std::string suffix,
                                                                        unsigned int start,
                                                                        unsigned int frameCount,
                                                                        float delay);
    static engine::RefPtr<engine::Animation> animationWithUserLocFile(std::string prefix,
                                                                      std::string suffix,
                                                                      unsigned int start,
                                                                      unsigned int frameCount,
                                                                      float delay);

    // Named frames of the sprite-frame cache; a missing one is left out.
    static engine::RefPtr<engine::Animation> animationWithFrame(
        std::string prefix, std::string suffix, std::string language, unsigned int start,
        unsigned int frameCount, float delay);
    static engine::RefPtr<engine::Animation> animationWithFrame(std::string prefix,
                                                                std::string suffix,
                                                                unsigned int start,
                                                                unsigned int frameCount,
                                                                float delay);

    static void addFramesWithPlistAnimation(const PlistAnimation& animation);
    static void removeFramesWithPlistAnimation(const PlistAnimation& animation);
    // Adds the sheets' frames, then animationWithFrame without a language.
    static engine::RefPtr<engine::Animation> animationWithPlistAnimation(
        const PlistAnimation& animation);

    KpCCAnimation() = delete;
};

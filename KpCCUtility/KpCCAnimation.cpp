/*
 * Builds frame animations from numbered picture files or from named frames in the sprite-frame
 * cache. The shorter overloads supply a language, or an empty one, and end in one of two full
 * versions. Those check the frame count and hand numberedAnimation a lambda that fetches a single
 * frame, while numberedAnimation runs the loop and creates the animation. Frames from a sheet must
 * be in the cache before they are looked up by name, and they are not removed here until
 * removeFramesWithPlistAnimation is called.
 */
#include "KpCCUtility/KpCCAnimation.h"

#include "KpCCUtility/KpCCResourceString.h"

#include "engine/base/Assert.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace {

// Limits how many frames there are, not their numbers: a start of 100 with 5 frames is accepted
// and uses 100 to 104.
constexpr unsigned int kMaxFrames = 99;

// The count is unsigned, so a negative value passed by a caller arrives as a huge one and is
// refused by the upper limit.
bool validFrameCount(unsigned int frameCount) { return frameCount > 0 && frameCount <= kMaxFrames; }

// Plays the frames numbered start on once. addFrame(number, frames) appends
// that frame, or leaves it out; false fails the whole animation.
template <typename AddFrame>
engine::RefPtr<engine::Animation> numberedAnimation(unsigned int start, unsigned int frameCount,
                                                    float delay, const AddFrame& addFrame) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    // Reserves whatever count it is given, so callers run validFrameCount first.
    frames.reserve(frameCount);
    for (unsigned int i = 0; i < frameCount; ++i) {
        // Numbers rise by one from start: a start of 3 with 4 frames asks for 3, 4, 5 and 6. A
        // false answer drops the frames gathered so far and gives null.
        if (!addFrame(start + i, frames)) return engine::RefPtr<engine::Animation>();
    }
    // The list may be shorter than frameCount, or even empty, when addFrame left frames out and
    // still returned true.
    return engine::Animation::createWithSpriteFrames(frames, delay, 1);
}

}  // namespace

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithFile(
    std::string prefix, std::string suffix, std::string language, unsigned int start,
    unsigned int frameCount, float delay) {
    if (!validFrameCount(frameCount)) {
        // If the assertion lets execution go on, the return below still gives the caller null.
        ENGINE_ASSERT(false, "invalid frameCount.");
        return engine::RefPtr<engine::Animation>();
    }
    // Capturing by reference works because numberedAnimation calls the lambda only before it
    // returns and does not keep it.
    return numberedAnimation(start, frameCount, delay, [&](unsigned int number, auto& frames) {
        std::string name = prefix;
        name += std::to_string(number);
        name += suffix;
        // With prefix "run", number 3, suffix ".png" and language "zh", the name is "run3.png" and
        // getLocResource picks "run3-zh.png" if it exists, else "run3.png". An empty language
        // skips the lookup, which would otherwise try "run3-.png".
        const std::string path =
            language.empty() ? name : KpCCResourceString::shared()->getLocResource(name, language);
        engine::RefPtr<engine::Texture2D> texture =
            engine::TextureCache::getInstance().addImage(path);
        // A missing frame fails the whole animation.
        if (!texture) return false;
        const engine::Size size = texture->getContentSize();
        // The rectangle covers the whole picture: its content size in
        // points, at the picture's pixels per point.
        const float scale = texture->getContentScale();
        // A picture of 100x50 points at scale 2 needs a 200x100 rectangle; without the scale only
        // a quarter of its area would be covered.
        engine::RefPtr<engine::SpriteFrame> frame = engine::SpriteFrame::create(
            texture, engine::Rect(0, 0, size.width * scale, size.height * scale));
        // Unlike a missing texture, a null sprite frame is only left out, and the loop goes on.
        if (frame) frames.push_back(std::move(frame));
        return true;
    });
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithFile(std::string prefix,
                                                                   std::string suffix,
                                                                   unsigned int start,
                                                                   unsigned int frameCount,
                                                                   float delay) {
    return animationWithFile(std::move(prefix), std::move(suffix), std::string(), start, frameCount,
                             delay);
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithSystemLocFile(std::string prefix,
                                                                            std::string suffix,
                                                                            unsigned int start,
                                                                            unsigned int frameCount,
                                                                            float delay) {
    return animationWithFile(std::move(prefix), std::move(suffix),
                             KpCCResourceString::shared()->getSystemLang(), start, frameCount,
                             delay);
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithUserLocFile(std::string prefix,
                                                                          std::string suffix,
                                                                          unsigned int start,
                                                                          unsigned int frameCount,
                                                                          float delay) {
    // The language is read when the animation is built, so a later setUserLang does not change
    // animations that already exist.
    return animationWithFile(std::move(prefix), std::move(suffix),
                             KpCCResourceString::shared()->getUserLang(), start, frameCount, delay);
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithFrame(
    std::string prefix, std::string suffix, std::string language, unsigned int start,
    unsigned int frameCount, float delay) {
    if (!validFrameCount(frameCount)) {
        ENGINE_ASSERT(false, "invalid frameCount.");
        return engine::RefPtr<engine::Animation>();
    }
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    return numberedAnimation(start, frameCount, delay, [&](unsigned int number, auto& frames) {
        std::string name = prefix;
        name += std::to_string(number);
        // The language goes between number and suffix, as in "run3-zh.png". There is no fall back
        // to "run3.png" here: a frame lacking that language's name is skipped.
        if (!language.empty()) {
            name += '-';
            name += language;
        }
        name += suffix;
        // A missing frame only makes the animation shorter.
        engine::RefPtr<engine::SpriteFrame> frame = cache.getSpriteFrameByName(name);
        if (frame) frames.push_back(std::move(frame));
        // True even for a missing frame, so numberedAnimation does not give up on this path.
        return true;
    });
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithFrame(std::string prefix,
                                                                    std::string suffix,
                                                                    unsigned int start,
                                                                    unsigned int frameCount,
                                                                    float delay) {
    return animationWithFrame(std::move(prefix), std::move(suffix), std::string(), start,
                              frameCount, delay);
}

void KpCCAnimation::addFramesWithPlistAnimation(const PlistAnimation& animation) {
    for (const std::string& plist : animation.plistFiles) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
    }
}

// Removal goes by sheet and ignores the prefix and number range, so it also affects other
// descriptions that name the same sheet.
void KpCCAnimation::removeFramesWithPlistAnimation(const PlistAnimation& animation) {
    for (const std::string& plist : animation.plistFiles) {
        engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(plist);
    }
}

engine::RefPtr<engine::Animation> KpCCAnimation::animationWithPlistAnimation(
    const PlistAnimation& animation) {
    // Must come first: the lookup below only searches the cache by name and does not load sheets.
    addFramesWithPlistAnimation(animation);
    return animationWithFrame(animation.framePrefix, animation.frameSuffix, animation.startIndex,
                              animation.frameCount, animation.frameDelay);
}

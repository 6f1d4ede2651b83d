/*
 * Builds the frame list through addSpriteFrame(), which drops null frames, so users of getFrames()
 * need no null check.
 */
#include "engine/actions/Animation.h"

#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Animation> Animation::create() { return RefPtr<Animation>::adopt(new Animation()); }

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned int loops) {
    RefPtr<Animation> a = create();
    // A skipped null also shortens the run: three entries with one null at 0.2 s each last 0.4 s.
    for (const RefPtr<SpriteFrame>& f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (frame) frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(file);
    // A failed load leaves the frames as they were.
    if (!texture) return false;
    addSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                          static_cast<float>(texture->getPixelsHigh()))));
    return true;
}

}  // namespace engine

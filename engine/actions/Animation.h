#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// The frames of a picture-by-picture animation, the time each is shown and
// how many times the whole run plays. `Animate` plays it on a sprite.
class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit = 0.0f,
                                                    unsigned int loops = 1);

    void addSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // The whole picture of a file found through the texture cache; false
    // when it cannot be read.
    bool addSpriteFrameWithFile(const std::string& file);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    // Seconds each frame is shown.
    void setDelayPerUnit(float delay) { delay_ = delay > 0.0f ? delay : 0.0f; }
    float getDelayPerUnit() const { return delay_; }
    // Plays of the whole run; at least one.
    void setLoops(unsigned int loops) { loops_ = loops > 0 ? loops : 1; }
    unsigned int getLoops() const { return loops_; }
    // Whether the sprite gets its own picture back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }

    // One play of the run, in seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.0f;
    unsigned int loops_ = 1;
    bool restore_ = false;
};

}  // namespace engine

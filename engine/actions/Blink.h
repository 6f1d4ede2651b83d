#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Blinks the target n times over the duration: each blink is a hidden half
// then a shown half. When it ends or is stopped the target's visibility is
// what it was before.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink(float duration, int blinks)
        : ActionInterval(duration), blinks_(blinks > 0 ? blinks : 1) {}
    int blinks_;
    bool originalVisible_ = true;
};

}  // namespace engine

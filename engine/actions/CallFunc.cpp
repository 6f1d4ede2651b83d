#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    return RefPtr<CallFunc>::adopt(new CallFunc(std::move(function)));
}

void CallFunc::update(float) {
    if (!function_) return;
    RefPtr<Node> keepTarget(target_);
    RefPtr<Action> keepSelf(this);
    // A copy: the function may stop this action, which must not destroy
    // the function while it runs.
    auto function = function_;
    function();
}

}  // namespace engine

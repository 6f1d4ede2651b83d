#include "engine/scene/NodeContext.h"

#include "engine/time/Scheduler.h"

namespace engine {

NodeContext& NodeContext::current() {
    static NodeContext context;
    return context;
}

Scheduler& NodeContext::scheduler() {
    static Scheduler scheduler;
    return scheduler;
}

}  // namespace engine

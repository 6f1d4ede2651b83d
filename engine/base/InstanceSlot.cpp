#include "engine/base/InstanceSlot.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void InstanceSlotBase::failWithoutContext(const char* facility) {
    // Straight to stderr: the log's sink may belong to what is gone.
    std::fprintf(stderr,
                 "engine: %s used with no engine context; the host creates one "
                 "engine::EngineContext before it starts the app and keeps it until the app "
                 "is gone\n",
                 facility);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine

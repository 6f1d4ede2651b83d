/*
 * Gives back one reference; the object must come from new, since the last release deletes it.
 */
#include "engine/base/Ref.h"

#include "engine/base/Assert.h"

namespace engine {

void Ref::release() {
    ENGINE_ASSERT(referenceCount_ > 0, "release of an object with no references");
    if (referenceCount_ == 0) return;
    if (--referenceCount_ == 0) delete this;
}

}  // namespace engine

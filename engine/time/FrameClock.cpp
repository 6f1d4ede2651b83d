/*
 * Keeps the current clock in one file-local slot, which setInstance fills and shared reads.
 */
#include "engine/time/FrameClock.h"

#include "engine/base/InstanceSlot.h"

namespace engine {
namespace {

InstanceSlot<FrameClock> g_instance("FrameClock");

}  // namespace

FrameClock& FrameClock::shared() { return g_instance.get(); }

void FrameClock::setInstance(FrameClock* instance) { g_instance.set(instance); }

}  // namespace engine

#pragma once

namespace engine {

class Scheduler;

// What a node needs of the loop that runs it: the scheduler for its timers
// and the flag that asks for the next frame to be drawn. The context owns
// the program's one scheduler, which the frame loop drives, so a node made
// before the loop (a helper singleton) schedules on the same timers, and
// the scene graph never reaches up to the loop's class.
struct NodeContext {
    bool needsRedraw = true;

    static NodeContext& current();
    static Scheduler& scheduler();
    // Something visible changed: the next frame draws.
    static void markDirty() { current().needsRedraw = true; }
};

}  // namespace engine

#pragma once

#include "engine/context/EngineContext.h"

#include <string>

namespace testsupport {

// A fresh engine with what a host hands it: the test program (or benchmark)
// is the host, and like the desktop program it gives the engine the SDL2
// decoders for sounds and pictures and the fontconfig text rasterizer.
// Every test program has one for its whole run; a fixture that needs a
// clean engine (no scene, no timers, the clock at zero, empty caches) holds
// one of its own, first among its members so that it goes last.
class TestEngineContext {
public:
    TestEngineContext();
    // One whose files are found in the folder: it is the resource root and
    // the one search path.
    explicit TestEngineContext(const std::string& filesFolder);

private:
    engine::EngineContext context_;
};

}  // namespace testsupport

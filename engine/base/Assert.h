#pragma once

#include "engine/base/Log.h"

// Reports a broken expectation with file, function, line and message, and
// lets the program go on: the caller handles the case as it would without
// the check (e.g. "KpCCScrollViewDelegate == NULL" and then nothing scrolls).
#define ENGINE_ASSERT(cond, msg)                                                       \
    do {                                                                               \
        if (!(cond)) ::engine::Log::assertFailed(__FILE__, __func__, __LINE__, (msg)); \
    } while (0)

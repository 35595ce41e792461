// The systems every run needs (window, screenshot, headless, tests of whole scenes), in the
// order they tick, with pointer presses that miss the UI routed to world colliders.
#pragma once

#include "engine/core/runtime.h"

namespace engine {

void InstallStandardSystems(Runtime& rt);

}  // namespace engine

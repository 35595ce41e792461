// The systems every run needs (window, screenshot, headless, tests of whole scenes), in the
// order they tick, with pointer presses that miss the UI routed to world colliders.
#pragma once

#include "engine/core/runtime.h"

namespace engine {

void InstallStandardSystems(Runtime& rt);
// The same without the RenderSystem, for runs that never draw a frame (bots, headless scripts
// and replays): trails and particles, which only show, are left as they are. Nothing the game
// decides or a snapshot reads depends on them.
void InstallHeadlessSystems(Runtime& rt);

}  // namespace engine

// The executable's view of the game's entry point.
#pragma once

#include "game/scenes/launch_context.h"

namespace app {
using AppContext = game::LaunchContext;
}  // namespace app

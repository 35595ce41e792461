// The game in a window. Every match is recorded into the ring of recent replays beside the save
// ("replays/", the last 20); "Watch replay" on the end panels and the home screen's recent
// matches leave the game for the replay viewer, and leaving the viewer starts the game again on
// the same save at the home screen. The viewer runs on a copy of what the match started from:
// the player's save is closed while it plays and never touched by it.
#pragma once

#include "app/options.h"
#include "app/scene_hook.h"

namespace app {

// Until the window is closed; the process exit code.
int RunWindowGame(const Options& options, AppContext ctx);

}  // namespace app

// The executable's modes: window, offscreen screenshot and headless steps. main() parses the
// flags and calls Run; tests call the pieces directly.
#pragma once

#include <string>

#include "app/options.h"
#include "app/scene_hook.h"

namespace engine {
class Runtime;
}

namespace app {

// Process exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRuntimeError = 1;  // no display, a file that cannot be written...
inline constexpr int kExitUsage = 2;         // bad flags

// Adds the engine's systems in tick order: input, UI events, physics, tweens, rendering.
void InstallEngineSystems(engine::Runtime& rt);
// Resolves the data dir, save path and seed the options ask for.
AppContext MakeContext(const Options& options);
// Registers the game's scenes; false (with an error logged) when it cannot.
bool InstallScenes(engine::Runtime& rt, const AppContext& ctx);

// Runs the mode the options select; returns the process exit code. Errors go to stderr as
// one line.
int Run(const Options& options);

}  // namespace app

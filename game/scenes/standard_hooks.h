// The subsystems that join the match scene (board, card supply, combat), loaded from data/ once
// and installed as scene hooks.
#pragma once

#include "engine/data/data_loader.h"
#include "game/scenes/game_scenes.h"

namespace game {

// A broken data file gives its one-line "FILE: FIELD: problem" error.
engine::DataResult<SceneHooks> MakeStandardHooks(const engine::DataDir& dir);

}  // namespace game

// The subsystems that join the match scene (board, card supply, combat), loaded from data/ once
// and installed as scene hooks.
#pragma once

#include <memory>

#include "engine/data/data_loader.h"
#include "game/scenes/game_scenes.h"

namespace game {

class TroopCatalogue;

// A broken data file gives its one-line "FILE: FIELD: problem" error.
// `troops`: the catalogue the game content already read (null: read troops/ here).
engine::DataResult<SceneHooks> MakeStandardHooks(
    const engine::DataDir& dir, std::shared_ptr<const TroopCatalogue> troops = nullptr);

}  // namespace game

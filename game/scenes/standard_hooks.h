// The subsystems that join the match scene (combat, the board, the card supply, the wave
// schedule and a level's castle), built from the game's content as scene hooks.
#pragma once

#include <memory>
#include <optional>

#include "game/scenes/game_scenes.h"

namespace game {

struct HookOptions {
    // Testing key bindings (the board's card dealer); off in the shipped game.
    bool debugKeys = false;
    // The combat speed a run starts with (--speed); the stored one when absent.
    std::optional<double> startSpeed = std::nullopt;
    // The new player's guidance: the guided first level and the once-per-installation hint.
    bool guided = false;
};

SceneHooks MakeStandardHooks(std::shared_ptr<const GameContent> content, HookOptions options = {});

}  // namespace game

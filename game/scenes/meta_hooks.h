// The pieces of the between-matches game that join the scenes: the saved-match keeper of the
// match scene and, with --debug-keys only, testing key bindings on the home screen.
#pragma once

#include <memory>

#include "game/board/board_builder.h"
#include "game/economy/economy_builder.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/standard_hooks.h"

namespace game {

// Into a match scene being built, after its board and economy.
void InstallSavedMatchKeeper(MatchBuildContext& c, const BoardObjects& board,
                             const EconomyObjects& economy, const GameContent& content);

void AddMetaHooks(SceneHooks& hooks, std::shared_ptr<const GameContent> content,
                  HookOptions options);

}  // namespace game

// Read-only views of what the fight and the enemy builder have done so far in the match, for
// the scenario runner, the bot's reports and the balance runs: the projectiles by effect, the
// fires thrown bottles lit, and the enemy builder's budget, purchases and merges.
#pragma once

#include "game/runner/snapshot.h"

namespace game::runner {

struct EnemyBuilderInfo {
    int budget = 0;  // points left in this phase
    int fortsPlaced = 0;
    int merges = 0;
    int topLevel = 0;  // the highest level a card of the enemy grid reached
};

// Absent outside a match.
std::optional<EnemyBuilderInfo> ReadEnemyBuilder();

// snapshot field "shots": {"<effect>": {"shots","hits","mostTargets"} for every effect that
// ended a projectile, "fires", "burnHits"}; null outside a match.
Json ShotsJson();
// snapshot field "enemyBuilder": {"budget","fortsPlaced","merges","topLevel"} or null.
Json EnemyBuilderJson();

}  // namespace game::runner

/*
 * Decides a percentage chance with one random draw: 25 succeeds on draws 1 to 25.
 */
#include "game/core/match_phase.h"

#include "engine/core/random.h"

namespace game {

bool MatchPhase::GetRandomBoolForPercent(float randomPercent) {
    return randomPercent >= static_cast<float>(engine::Random::Range(1, 101));
}

}  // namespace game

// Taking fort cards from the match's card pool and giving them back, shared by the shop, the
// tray and the enemy builder.
#pragma once

#include <glm/vec3.hpp>

namespace game {

class FortInstance;
class GridHolder;

// True when the pool manager and its card pool exist.
bool HasCardPool();
// An active card from the pool at `position`; null without a pool, or when the pooled object
// carries no fort card (that object goes straight back).
FortInstance* TakePooledCard(const glm::vec3& position);
// As TakePooledCard, the card already owned by its side: bought, free to drag, not held.
FortInstance* TakeOwnedCard(const glm::vec3& position);
// Back to the pool (deactivated when there is none). Detaches it from a holder that holds it.
void ReturnPooledCard(FortInstance* card);
// The cell's visual position, else its own.
glm::vec3 HolderSeatPosition(const GridHolder& holder);
// Points every drop probe of the card at `current` and clears their lit targets.
void SetCardProbes(FortInstance& card, GridHolder* current);

}  // namespace game

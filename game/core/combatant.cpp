/*
 * Links a combatant to the current TroopManager; without one, registration does nothing.
 */
#include "game/core/combatant.h"

#include "game/core/troop_manager.h"

namespace game {

void Combatant::RegisterWithTroopManager(std::optional<CharacterTeam> overrideTeam) {
    if (auto* tm = TroopManager::Instance()) tm->RegisterTroop(this, overrideTeam);
}

void Combatant::UnregisterWithTroopManager(std::optional<CharacterTeam> overrideTeam) {
    if (auto* tm = TroopManager::Instance()) tm->UnregisterTroop(this, overrideTeam);
}

void Combatant::RaiseDied() {
    // The entity's own subscribers run before the manager's, so they finish before the match-wide
    // notice goes out.
    OnDied.Invoke(this);
    if (auto* tm = TroopManager::Instance()) tm->OnCombatantDied.Invoke(this);
}

}  // namespace game

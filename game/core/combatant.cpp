#include "game/core/combatant.h"

#include "game/core/troop_manager.h"

namespace game {

void Combatant::RegisterWithTroopManager(std::optional<CharacterTeam> overrideTeam) {
    if (auto* tm = TroopManager::Instance()) tm->RegisterTroop(this, overrideTeam);
}

void Combatant::UnregisterWithTroopManager(std::optional<CharacterTeam> overrideTeam) {
    if (auto* tm = TroopManager::Instance()) tm->UnregisterTroop(this, overrideTeam);
}

void StandInCombatant::Start() {
    if (initOnStart && !IsCharacterAlive) {
        IsCharacterAlive = true;
        RegisterWithTroopManager();
    }
}

void StandInCombatant::OnEnable() {
    if (IsCharacterAlive) RegisterWithTroopManager();
}

void StandInCombatant::OnDisable() {
    if (IsCharacterAlive) UnregisterWithTroopManager();
}

void StandInCombatant::Kill() {
    if (!IsCharacterAlive) return;
    IsCharacterAlive = false;
    UnregisterWithTroopManager();
    RaiseDied();
}

}  // namespace game

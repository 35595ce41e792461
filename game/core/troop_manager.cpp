/*
 * Keeps one list of troop references per team, used for membership tests and nearest-target
 * searches. Removing a troop also drops destroyed entries from both lists and then asks the match
 * phase to test for a wipe-out.
 */
#include "game/core/troop_manager.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "game/core/match_phase.h"

namespace game {

void TroopManager::RegisterTroop(Combatant* troop, std::optional<CharacterTeam> overrideteam) {
    if (!troop) return;
    List& list = ListFor(overrideteam.value_or(troop->characterTeam));
    for (const auto& r : list)
        if (r == troop) return;
    list.emplace_back(troop);
}

// The team must be the one used at registration; if an override was given there, or characterTeam
// has changed since, pass that team here or the entry stays in the other list.
void TroopManager::UnregisterTroop(Combatant* troop, std::optional<CharacterTeam> overrideteam) {
    if (!troop) return;
    List& list = ListFor(overrideteam.value_or(troop->characterTeam));
    auto it = std::find_if(list.begin(), list.end(), [troop](const auto& r) { return r == troop; });
    if (it != list.end()) list.erase(it);
    PruneDestroyed();
    // While a scene unloads, troops leave because of the teardown and not through defeat, so no
    // win test is requested.
    if (engine::Scene* s = gameObject().scene(); s && s->unloading()) return;
    if (MatchPhase* phase = MatchPhase::Current()) phase->CheckWinCondition();
}

void TroopManager::PruneDestroyed() {
    auto dead = [](const engine::Ref<Combatant>& r) { return !r; };
    std::erase_if(allPlayerTroops, dead);
    std::erase_if(allEnemyTroops, dead);
}

bool TroopManager::Contains(const Combatant* troop, CharacterTeam team) const {
    const List& list = GetAllTroops(team);
    return std::any_of(list.begin(), list.end(),
                       [troop](const auto& r) { return r.Get() == troop; });
}

const TroopManager::List& TroopManager::GetAllTroops(CharacterTeam team) const {
    return team == CharacterTeam::Player ? allPlayerTroops : allEnemyTroops;
}

Combatant* TroopManager::GetClosestEntity(const glm::vec3& position,
                                          CharacterTeam teamToFind) const {
    Combatant* best = nullptr;
    float bestSq = 3.4028235e38f;
    for (const auto& r : GetAllTroops(teamToFind)) {
        Combatant* c = r.Get();
        if (!c || !c->IsTargetable()) continue;
        // Measured to the target's aim transform, which need not be the unit's own position.
        glm::vec3 d = c->TargetTransform().position() - position;
        float sq = glm::dot(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            best = c;
        }
    }
    return best;
}

}  // namespace game

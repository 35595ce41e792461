// The two registries of live combatants, one per team, in registration order. Every removal
// asks the match phase whether a side has been wiped out.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/core/combatant.h"

namespace game {

class TroopManager : public engine::Singleton<TroopManager> {
  public:
    using List = std::vector<engine::Ref<Combatant>>;

    List allPlayerTroops;
    List allEnemyTroops;
    // Every death of a combatant of the match (units, forts, castles), after its own OnDied.
    engine::Event<Combatant*> OnCombatantDied;

    int playerTroopCount() const { return static_cast<int>(allPlayerTroops.size()); }
    int enemyTroopCount() const { return static_cast<int>(allEnemyTroops.size()); }

    // Appends unless already listed; the list is overrideteam's, else the troop's own team's.
    void RegisterTroop(Combatant* troop, std::optional<CharacterTeam> overrideteam = std::nullopt);
    // Removes if listed, then runs the wipe-out test whether or not anything was removed
    // (never while the scene is being torn down).
    void UnregisterTroop(Combatant* troop,
                         std::optional<CharacterTeam> overrideteam = std::nullopt);
    bool Contains(const Combatant* troop, CharacterTeam team) const;
    // Drops entries whose object was destroyed without leaving (they would keep a side alive).
    void PruneDestroyed();

    // The live list (later registrations and removals change it).
    const List& GetAllTroops(CharacterTeam team) const;
    // Nearest targetable combatant of teamToFind by squared 3D distance of its target
    // transform; strictly smaller wins, so ties go to the earlier registration.
    Combatant* GetClosestEntity(const glm::vec3& position, CharacterTeam teamToFind) const;
    Combatant* GetClosestTroop(const glm::vec3& position, CharacterTeam teamToFind) const {
        return GetClosestEntity(position, teamToFind);
    }

  private:
    List& ListFor(CharacterTeam team) {
        return team == CharacterTeam::Player ? allPlayerTroops : allEnemyTroops;
    }
};

}  // namespace game

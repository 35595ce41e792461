// The base of everything that fights and can be registered with the per-side registries:
// units, the hero, castles and fort cards derive from it (the combat code's damage interface
// builds on top of it). It carries the team, the alive flag and the death event; the registries
// and the nearest-combatant queries need nothing more.
#pragma once

#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/character_team.h"

namespace game {

class Combatant : public engine::Component {
  public:
    // The side the entity fights for.
    CharacterTeam characterTeam = CharacterTeam::Player;
    // Set by the derived class when it is initialised, cleared when it dies.
    bool IsCharacterAlive = false;
    // Raised with the entity itself when it dies.
    engine::Event<Combatant*> OnDied;

    CharacterTeam Team() const { return characterTeam; }

    // The point attackers aim at and measure distance to; castles and cards override it.
    virtual engine::Transform& TargetTransform() { return transform(); }
    virtual bool isAlive() const { return IsCharacterAlive; }
    // Alive and active in the scene (itself and all its parents).
    virtual bool IsTargetable() const {
        return IsCharacterAlive && gameObject().activeInHierarchy();
    }

    // Join or leave the registry of its team (or of overrideTeam) of the current TroopManager.
    // Leaving runs the wipe-out test.
    void RegisterWithTroopManager(std::optional<CharacterTeam> overrideTeam = std::nullopt);
    void UnregisterWithTroopManager(std::optional<CharacterTeam> overrideTeam = std::nullopt);
    // Raises OnDied, then the registry's death notice.
    void RaiseDied();
};

}  // namespace game

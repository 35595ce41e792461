// A fixed hero definition for combat tests that must not move with the shipped data: a sturdy
// melee knight of the player.
#pragma once

#include "engine/physics/layers.h"
#include "game/content/item_data.h"

namespace game {

// The lambda fills the definition once, on the first call, and each later call returns the same
// address. The object is const and lives until the program ends, so callers share it and must not
// delete it.
inline const ItemData* TestHeroDefinition() {
    static const ItemData hero = [] {
        ItemData d;
        d.id = "hero";
        d.troopName = "Hero";
        d.characterType = CharacterType::MeleeMid;
        d.combatType = CombatType::Melee;
        d.ShootableType = WeaponType::Melee;
        d.CharacterTeam = CharacterTeam::Player;
        d.OpponentLayerMask = engine::LayerMask::Of(engine::Layers::kEnemy);
        BuffsAndParams& b = d.buffsAndParams;
        b.WalkSpeed = 3.0f;
        // Both are set together so the hero starts at full health, 600 of 600.
        b.TotalHealth = b.Health = 600;
        b.AttacksDamage = 30;
        b.TimeBetweenAttacks = 0.8f;
        b.DetectionRadius = 2.6f;
        b.CriticalDamage = 60;
        b.Armour = 10;
        b.HealthStealPercent = 10;
        b.SightRadius = 8;
        d.scale = 1.25f;
        // The strings are matched to fields by position, so the empty ones must stay: dropping the
        // seventh would shift "weapon_sword" out of the eighth place.
        d.SkinDatas.push_back(SkinData{"unit_paladin_head", "unit_paladin_hand",
                                       "unit_paladin_body", "unit_paladin_behindhand",
                                       "unit_paladin_headarmor", "unit_paladin_bodyarmor", "",
                                       "weapon_sword", ""});
        return d;
    }();
    return &hero;
}

}  // namespace game

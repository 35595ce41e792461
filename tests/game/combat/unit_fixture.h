// A match runtime with combat in it: the real combat data, physics, the walkable area, the
// pool manager with the projectile pool, and helpers to make troop definitions and units.
// Units made here have no pool (they stay in the scene when they die) unless taken from
// `unitPool`.
#pragma once

#include <deque>

#include "engine/core/random.h"
#include "engine/physics/physics_system.h"
#include "engine/tween/tween_system.h"
#include "game/combat/character_canvas.h"
#include "game/combat/combat_step_system.h"
#include "game/combat/combat_templates.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nav_agent.h"
#include "game/combat/unified_character_handler.h"
#include "game/combat/unit_animator.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/core/character_handler_pool.h"
#include "game/core/pool_manager.h"
#include "game/match/match_fixture.h"
#include "game/powerups/parameters_manager.h"

namespace game::testing {

struct UnitSetup {
    CharacterTeam team = CharacterTeam::Player;
    CombatType combat = CombatType::Melee;
    WeaponType weapon = WeaponType::Melee;
    float health = 100;
    float attack = 10;
    float interval = 1;
    float range = 2;
    float walk = 3;
    int armour = 0;
    float critChance = 0;
    float critDamage = 0;
    float lifeSteal = 0;
    float scale = 1;
    bool skinned = true;  // one skin of its own (else the level's skin of its side)
};

class CombatFixture : public MatchFixture {
  protected:
    std::shared_ptr<const CombatContent> content;
    PoolManager* pools = nullptr;
    CharacterHandlerPool* unitPool = nullptr;
    ParametersManager* params = nullptr;
    std::deque<ItemData> defs;

    void SetUp() override {
        MatchFixture::SetUp();
        engine::Random::Seed(7);
        auto loaded = CombatContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        content = *loaded;
        engine::PhysicsSystem::Install(rt);
        engine::GameObject* poolGo = scene->CreateObject("Pools");
        poolGo->SetActive(false);
        pools = poolGo->AddComponent<PoolManager>();
        unitPool = Add<CharacterHandlerPool>("UnitPool");
        BuildCombatWorld(*pools, unitPool, content, {-50, -90}, {50, 90});
        poolGo->SetActive(true);
        params = Add<ParametersManager>("Params");
        params->powerupParameters = content->parameters;
    }

    // The match configuration the units' bars take their team colours from; may be null.
    const GameData* gameData = nullptr;
    // Where the units look enemy kinds up; may be null.
    const TroopCatalogue* troopCatalogue = nullptr;
    // The profile's skills, for the units spawned from here on.
    LastingBonus playerBonus;

    void TearDown() override { CombatContent::SetCurrent(nullptr); }

    // The controller, fighting (its phase stays arranging, so no win or fail interferes).
    void StartFight() {
        StartMatch(false);
        gm->fight = true;
    }

    const ItemData* Def(const UnitSetup& s) {
        ItemData& d = defs.emplace_back();
        d.id = "def" + std::to_string(defs.size());
        d.CharacterTeam = s.team;
        d.combatType = s.combat;
        d.characterType =
            s.combat == CombatType::Melee ? CharacterType::Melee : CharacterType::Shooter;
        d.ShootableType = s.weapon;
        d.scale = s.scale;
        BuffsAndParams& b = d.buffsAndParams;
        b.TotalHealth = b.Health = s.health;
        b.AttacksDamage = s.attack;
        b.TimeBetweenAttacks = s.interval;
        b.DetectionRadius = s.range;
        b.WalkSpeed = s.walk;
        b.Armour = s.armour;
        b.CriticalAttackChance = s.critChance;
        b.CriticalDamage = s.critDamage;
        b.HealthStealPercent = s.lifeSteal;
        if (s.skinned) {
            const bool p = s.team == CharacterTeam::Player;
            const std::string k = p ? "unit_knight" : "unit_orc";
            d.SkinDatas.push_back(
                SkinData{k + "_head", k + "_hand", k + "_body", k + "_behindhand", k + "_headarmor",
                         k + "_bodyarmor", "",
                         s.combat == CombatType::Melee ? "weapon_sword" : "weapon_bow", ""});
        }
        return &d;
    }

    UnifiedCharacterHandler* Spawn(const ItemData* def, const glm::vec3& at, int level = 0) {
        UnitTemplateOptions options;
        options.gameData = gameData;
        options.troops = troopCatalogue;
        options.playerBonus = playerBonus;
        engine::GameObject* go = engine::Instantiate(UnitTemplate(options), nullptr);
        go->transform().SetPosition(at);
        auto* u = go->GetComponent<UnifiedCharacterHandler>();
        u->InitializeState(def, level);
        return u;
    }
    UnifiedCharacterHandler* Spawn(const UnitSetup& s, const glm::vec3& at, int level = 0) {
        return Spawn(Def(s), at, level);
    }

    // A stationary target that counts what it takes.
    CastleHandler* Castle(CharacterTeam team, const glm::vec3& at, float health = 1000) {
        CastleOptions o;
        o.totalHealth = health;
        return BuildCastle(nullptr, team, at, o);
    }

    void Steps(int n) { rt.StepFrames(n); }
    void Seconds(double s) { rt.StepSeconds(s); }
};

}  // namespace game::testing

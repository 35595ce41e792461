// Builders of the combat objects a match scene needs: the pooled unit (behaviour, navigation,
// body collider, weapon, animator, posed part sprites, effects, overhead canvas), the pooled
// projectile, the explosion effect, the hero, a castle; and InstallCombat, which puts the combat
// pieces into a match scene and hands the pools their templates.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/board/board_layout.h"
#include "game/content/buffs_and_params.h"
#include "game/content/combat_content.h"
#include "game/content/wave_schedule.h"
#include "game/core/character_team.h"

namespace engine {
class NavSystem;
}

namespace game {

struct GameData;
struct ItemData;
class CastleHandler;
class CharacterCanvas;
class CharacterHandlerPool;
class Combatant;
class ParametersManager;
class PoolManager;
class TroopCatalogue;
class UnifiedCharacterHandler;

struct UnitTemplateOptions {
    // World size of a unit's body sprite (a unit is ~1.45 x this): drawn well above its
    // collider so a troop reads at phone size next to a 14-unit grid cell.
    float bodySide = 5.6f;
    float hitSide = 2.2f;         // the body size the collider offset and the muzzle are placed for
    float colliderRadius = 0.6f;  // body collider
    float agentRadius = 0.6f;     // navigation (the default agent radius)
    float agentSpeed = 3.5f;
    float agentAcceleration = 20.0f;
    float canvasScale = 0.07f;  // world units per canvas unit of the overhead canvas
    // The hero's bar is larger, and always shown: its fall ends the match.
    float heroCanvasScale = 1.7f;
    // Content the units read: enemy definitions by id, the bars' team colours. May be null.
    const TroopCatalogue* troops = nullptr;
    const GameData* gameData = nullptr;
    // Added to every player unit (the hero included) when its stats are made.
    LastingBonus playerBonus;
};

// The unit the troop pool copies (a UnifiedCharacterHandler on the root).
engine::Template UnitTemplate(UnitTemplateOptions options = {});
// The one projectile every weapon shares (a TrajectoryBullet2D on the root).
engine::Template BulletTemplate();
// The rocket blast the projectiles take from the pool manager.
engine::Template ExplosionTemplate();

// The overhead canvas of a combatant (bar, value, armour badge, boss marker, perk texts), a
// child of `parent` at `height`, `scale` world units per canvas unit. Fort cards can use it as
// their health bars (it implements IHealthBars).
CharacterCanvas* BuildCombatCanvas(engine::Transform& parent, float height, float scale,
                                   const GameData* gameData = nullptr);

// The hero: a unit that initialises itself at level 0 when the scene starts.
UnifiedCharacterHandler* BuildHero(engine::Transform* parent, const ItemData* definition,
                                   const glm::vec3& position, UnitTemplateOptions options = {});

struct CastleOptions {
    float totalHealth = 1000;
    int armour = 0;
    bool failOnDeath = false;
    bool winOnDeath = false;
    float size = 6.0f;        // world height of the picture, which is 1.2 times as wide
    std::string sprite;       // empty: the team's castle
    bool gateTarget = false;  // attackers aim at the gate (its side facing the opponents)
    const GameData* gameData = nullptr;  // the bar's team colours; may be null
};
// A castle with its picture, body collider and an always-shown health bar over it. Attackers
// aim at its centre unless `gateTarget` moves the aim point to the gate.
CastleHandler* BuildCastle(engine::Transform* parent, CharacterTeam team, const glm::vec3& position,
                           CastleOptions options = {});

// The castle of a level's wave schedule: an enemy castle aimed at through its gate. It stands at
// its authored position, else at `behindEnemyGrid` (see CastlePositionBehindGrid).
CastleHandler* BuildLevelCastle(engine::Transform* parent, const LevelCastle& castle,
                                const glm::vec3& behindEnemyGrid,
                                const GameData* gameData = nullptr);
// Where a castle of that size stands with its foot at the back edge of the enemy grid (the edge
// away from the player grid).
glm::vec3 CastlePositionBehindGrid(const BoardLayout& board, float castleSize);

struct CombatSetup {
    std::shared_ptr<const CombatContent> content;  // required
    const ItemData* heroDefinition = nullptr;      // no hero (and no hero stats) when null
    glm::vec3 heroPosition{0.0f, -48.0f, 0.0f};
    glm::vec2 walkableMin{-50.0f, -90.0f}, walkableMax{50.0f, 90.0f};
    UnitTemplateOptions unit;
    int floatingTexts = 8;
};

struct CombatScene {
    UnifiedCharacterHandler* hero = nullptr;
    ParametersManager* parameters = nullptr;
    engine::NavSystem* navigation = nullptr;  // the runtime's; its walkable area is set
};

// The projectile hooks of the pool manager: which weapons exist, and how a bullet taken from the
// pool becomes a trajectory bullet of a weapon (its level-1 sprite, a clear trail, its speed).
void BindProjectilePool(PoolManager& pools, std::shared_ptr<const CombatContent> content);

// The combat world of a scene, shared by the match, the combat tests and the benchmarks: the
// current combat content, the step system, the walkable area (of the runtime's navigation system,
// which outlives scenes), the projectile and explosion templates with their pool hooks (the pool
// manager must not have made its pools yet) and, with a unit pool, the unit template.
void BuildCombatWorld(PoolManager& pools, CharacterHandlerPool* unitPool,
                      std::shared_ptr<const CombatContent> content, glm::vec2 walkableMin,
                      glm::vec2 walkableMax, const UnitTemplateOptions& unit = {});

// Into a match scene that is being built, on the combat world: the walkable area (of the runtime's
// navigation system, which outlives scenes), the player parameter store, the floating texts, the
// hero; the unit template for the troop pool; the projectile and explosion templates and the
// projectile hooks for the pool manager (which must not have made its pools yet).
CombatScene InstallCombat(engine::Scene& scene, engine::Transform& world, PoolManager& pools,
                          CharacterHandlerPool& unitPool, const CombatSetup& setup);

}  // namespace game

// Level records: one map array per level (name, map number, level-select sprites, battlefield
// sprites, the skins of both sides) and the single global map record (enemy definitions by unit
// kind, per-level map buffs). Sprites are sprite ids; an empty id means "no sprite", any other
// must be a sprite of the data set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/json_reader.h"
#include "engine/data/sprite_ids.h"
#include "game/core/character_team.h"

namespace game {

class TroopCatalogue;

// Level indices run 0..kMaxLevels-1 (files Level_001 to Level_10000).
inline constexpr int kMaxLevels = 10000;

struct LevelUIData {
    std::string baseSprite, gridSprite, overlaySprite, wallSprite, pathSprite;
};

struct MapData {
    std::string baseImage, gridholderSprite, gridholderLockedSprite, wallSprite, pathSprite;
    std::string propTree, propSmallTree, propTreeVar2, propBush, propStone;
};

// The sprites of one unit look, and the id of the animation override it installs (empty: none).
struct SkinData {
    std::string head, hand, body, behindHand, headArmor, bodyArmor, weaponBehind, weaponFront;
    std::string overrideAnimator;

    // Shared by level skin sets and troop definitions.
    static SkinData Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites);
};

// One skin per unit kind; Giant has none.
struct LevelSkinData {
    std::optional<SkinData> Melee, Shooter, MeleeMid, ShooterMid, BossMelee, BossArcher, MegaBoss,
        MegaBossArcher, FlyingTroop;
    const SkinData* Get(CharacterType type) const;
};

struct MapArrayData {
    // A win pays a few diamonds on top of the coins; the authored range keeps them scarce.
    static constexpr int kMaxDiamondReward = 5;

    std::string mapName;
    int mapIndex = 0;  // shown as mapIndex + 1
    int diamondReward = 1;
    std::optional<LevelUIData> levelUI;
    std::optional<MapData> mapData;
    std::optional<LevelSkinData> LevelPlayerSkinData;
    std::optional<LevelSkinData> LevelEnemySkinData;

    static MapArrayData Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites);
};

// How the levels past the authored ones are made: the last `cycle` authored schedules come
// round again, each time a little harder, and the map buff keeps rising past its table. Every
// growth is per level of distance: a level n levels past the schedule it repeats brings
// (1 + enemyGrowth n) times the enemies, castle and enemy budget, spawning (1 + paceGrowth n)
// times as fast; n levels past the buff table's last entry its factors are (1 + mapBuffGrowth n)
// times that entry's.
struct LevelContinuation {
    int cycle = 10;
    float enemyGrowth = 0.03f;
    float paceGrowth = 0.01f;
    float mapBuffGrowth = 0.02f;

    static LevelContinuation Parse(const engine::JsonReader& r);
};

struct Map {
    // One troop definition id per unit kind (the combat code resolves the ids); Giant has none.
    struct EnemyItemSet {
        std::optional<std::string> Melee, Shooter, MeleeMid, ShooterMid, BossMelee, BossArcher,
            MegaBoss, MegaBossArcher, FlyingTroop;
        const std::string* Get(CharacterType type) const;
    };
    struct BMapBuff {
        float AttackBuffNet = 1.0f;
        float HPbuffNet = 1.0f;
        float CoinBuffNet = 1.0f;   // a won match's coins
        float SpeedBuffNet = 1.0f;  // authored; walking speeds follow the waves' WalkSpeedBuff
        bool operator==(const BMapBuff&) const = default;
    };
    struct MapBuffData {
        std::vector<BMapBuff> mapBuffs;
    };

    EnemyItemSet enemyItems;
    std::optional<MapBuffData> mapBuffData;
    // Without one, a level past the authored ones replays the last schedule and buff as they
    // are.
    std::optional<LevelContinuation> continuation;

    // The buff of a level index clamped into the table (past its end rising by the
    // continuation's mapBuffGrowth); neutral factors of 1 without a table.
    BMapBuff GetCurrentMapBuff(int levelIndex) const;

    // With `troops`, each enemyItems id must be an enemy troop of that kind.
    static Map Parse(const engine::JsonReader& r, const TroopCatalogue* troops);
};

}  // namespace game

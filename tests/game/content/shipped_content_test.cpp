// The shipped data set as a whole: it loads, every id it names exists, and its numbers keep the
// promises the game's rules rely on (a shop and an enemy builder that can act at once, a look
// for every fort level, critical shots that beat any reachable attack, levels that differ).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/data/data_loader.h"
#include "game/board/board_layout.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/content/level_records.h"
#include "game/content/map_array_loader.h"
#include "game/content/weapon_data.h"
#include "game/match/wave_manager.h"
#include "game/scenes/game_content.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Loaded once: every test reads the same records.
struct Shipped {
    std::shared_ptr<const GameContent> content;
    std::shared_ptr<const BoardContent> board;
    std::shared_ptr<const CombatContent> combat;
    std::map<int, WaveManager::Schedule> waves;
    std::set<std::string> sprites;
    std::string error;

    static const Shipped& Get() {
        static const Shipped s = Load();
        return s;
    }

    const TroopCatalogue& troops() const { return *board->buildings->troops(); }
    const std::vector<std::shared_ptr<const MapArrayData>>& levels() const {
        return content->levels->mapArrays;
    }
    const Map& map() const { return *content->levels->map; }

  private:
    static Shipped Load() {
        Shipped s;
        const engine::DataDir dir(FORTMERGE_DATA_DIR);
        auto content = LoadGameContent(dir);
        if (!content) return Failed(content.Error());
        s.content = *content;
        auto board = BoardContent::Load(dir);
        if (!board) return Failed(board.Error());
        s.board = *board;
        auto combat = CombatContent::Load(dir);
        if (!combat) return Failed(combat.Error());
        s.combat = *combat;
        auto waves = WaveManager::Schedule::LoadLevelSchedules(dir, *s.board->buildings->troops());
        if (!waves) return Failed(waves.Error());
        s.waves = std::move(*waves);
        for (const auto& e : fs::directory_iterator(fs::path(FORTMERGE_DATA_DIR) / "sprites"))
            if (e.path().extension() == ".svg") s.sprites.insert(e.path().stem().string());
        return s;
    }
    static Shipped Failed(std::string error) {
        Shipped s;
        s.error = std::move(error);
        return s;
    }
};

class ShippedContent : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(data().error.empty()) << data().error; }
    static const Shipped& data() { return Shipped::Get(); }

    // Every player and enemy building definition of the catalogue, each once.
    static std::vector<const BuildingData*> Buildings() {
        std::vector<const BuildingData*> out;
        for (const BuildingTeamData& row : data().board->buildings->buildings)
            for (const BuildingData* d : {row.playerBuilding, row.enemyBuilding})
                if (d && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
        return out;
    }
};

std::vector<std::pair<std::string, std::string>> SkinSprites(const SkinData& s) {
    return {{"head", s.head},
            {"hand", s.hand},
            {"body", s.body},
            {"behindHand", s.behindHand},
            {"headArmor", s.headArmor},
            {"bodyArmor", s.bodyArmor},
            {"weaponBehind", s.weaponBehind},
            {"weaponFront", s.weaponFront}};
}

void SkinsOf(const LevelSkinData& set, const std::string& where,
             std::vector<std::pair<std::string, std::string>>& out) {
    for (int k = 0; k < kCharacterTypeCount; ++k) {
        const auto type = static_cast<CharacterType>(k);
        if (const SkinData* skin = set.Get(type))
            for (auto& [field, id] : SkinSprites(*skin))
                out.emplace_back(where + "." + std::string(ToString(type)) + "." + field, id);
    }
}

TEST_F(ShippedContent, EverySpriteItNamesIsAnSvgOfTheSpriteFolder) {
    // (where, sprite id); empty ids mean "no sprite" and are allowed.
    std::vector<std::pair<std::string, std::string>> named;
    for (size_t i = 0; i < data().levels().size(); ++i) {
        const MapArrayData& l = *data().levels()[i];
        const std::string at = MapArrayLoader::PathFor(static_cast<int>(i));
        if (l.levelUI)
            for (const std::string& id :
                 {l.levelUI->baseSprite, l.levelUI->gridSprite, l.levelUI->overlaySprite,
                  l.levelUI->wallSprite, l.levelUI->pathSprite})
                named.emplace_back(at + " levelUI", id);
        if (l.mapData) {
            const MapData& m = *l.mapData;
            for (const std::string& id : {m.baseImage, m.gridholderSprite, m.gridholderLockedSprite,
                                          m.wallSprite, m.pathSprite, m.propTree, m.propSmallTree,
                                          m.propTreeVar2, m.propBush, m.propStone})
                named.emplace_back(at + " mapData", id);
        }
        if (l.LevelPlayerSkinData) SkinsOf(*l.LevelPlayerSkinData, at + " player", named);
        if (l.LevelEnemySkinData) SkinsOf(*l.LevelEnemySkinData, at + " enemy", named);
    }
    for (const auto& [id, troop] : data().troops().all()) {
        named.emplace_back("troops/" + id + " troopIcon", troop->troopIcon);
        for (size_t k = 0; k < troop->SkinDatas.size(); ++k)
            for (auto& [field, sprite] : SkinSprites(troop->SkinDatas[k]))
                named.emplace_back(
                    "troops/" + id + " SkinDatas[" + std::to_string(k) + "]." + field, sprite);
    }
    for (const BuildingData* b : Buildings())
        for (const std::string& id : b->buildingSprites)
            named.emplace_back("buildings/" + b->id, id);
    for (const auto& w : data().combat->weapons->weapons) {
        if (!w) continue;
        for (const std::string& id : w->GearSprites)
            named.emplace_back("weapon " + std::string(ToString(w->weaponType)), id);
        for (const std::string& id : w->BulletSprites)
            named.emplace_back("weapon " + std::string(ToString(w->weaponType)), id);
    }
    for (const PowerupParameter& p : data().combat->parameters)
        named.emplace_back("parameter " + p.name, p.icon);

    ASSERT_GT(named.size(), 500u);
    for (const auto& [where, id] : named) {
        if (!id.empty()) {
            EXPECT_TRUE(data().sprites.count(id)) << where << ": " << id;
        }
    }
}

TEST_F(ShippedContent, TwentyLevelsEachLookDifferentFromTheOthers) {
    const auto& levels = data().levels();
    ASSERT_GE(levels.size(), 20u);
    std::set<std::string> names, looks;
    for (size_t i = 0; i < levels.size(); ++i) {
        const MapArrayData& l = *levels[i];
        SCOPED_TRACE(MapArrayLoader::PathFor(static_cast<int>(i)));
        EXPECT_FALSE(l.mapName.empty());
        EXPECT_TRUE(names.insert(l.mapName).second) << "name used twice: " << l.mapName;
        EXPECT_EQ(l.mapIndex, static_cast<int>(i));
        ASSERT_TRUE(l.mapData && l.levelUI && l.LevelEnemySkinData && l.LevelPlayerSkinData);
        const MapData& m = *l.mapData;
        const LevelSkinData& enemy = *l.LevelEnemySkinData;
        ASSERT_NE(enemy.Get(CharacterType::Melee), nullptr);
        ASSERT_NE(enemy.Get(CharacterType::Shooter), nullptr);
        // Battlefield, props and the skins of the two kinds every level fields.
        const std::string look = m.baseImage + "|" + m.propTree + m.propSmallTree + m.propTreeVar2 +
                                 m.propBush + m.propStone + "|" +
                                 enemy.Get(CharacterType::Melee)->head + "|" +
                                 enemy.Get(CharacterType::Shooter)->head;
        EXPECT_TRUE(looks.insert(look).second) << "same look as an earlier level: " << look;
        if (i > 0) {
            EXPECT_NE(m.baseImage, levels[i - 1]->mapData->baseImage);
        }
    }
}

TEST_F(ShippedContent, EveryEnemyKindALevelCanFieldHasADefinitionAndASkin) {
    // The kinds: the map's enemy set by kind, the enemy forts' troops, the waves' entries.
    std::set<CharacterType> kinds;
    for (int k = 0; k < kCharacterTypeCount; ++k) {
        const auto type = static_cast<CharacterType>(k);
        const std::string* id = data().map().enemyItems.Get(type);
        if (type == CharacterType::Giant) {
            EXPECT_EQ(id, nullptr);
            continue;
        }
        ASSERT_NE(id, nullptr) << ToString(type);
        const ItemData* def = data().troops().Find(*id);
        ASSERT_NE(def, nullptr) << ToString(type) << " names " << *id;
        EXPECT_TRUE(def->IsEnemy()) << *id;
        EXPECT_EQ(def->characterType, type) << *id;
        kinds.insert(type);
    }
    std::vector<const ItemData*> fielded;
    for (const BuildingData* b : Buildings())
        if (b->team == CharacterTeam::Enemy) fielded.push_back(b->spawnedItem);
    for (const auto& [level, s] : data().waves)
        for (const auto& w : s.waves)
            for (const auto& sw : w.subwaves)
                for (const auto& e : sw.enemies)
                    fielded.push_back(e.itemData);
    for (const ItemData* def : fielded) {
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->IsEnemy()) << def->id;
        EXPECT_TRUE(kinds.count(def->characterType)) << def->id;
        // Enemies wear the level's skin for their kind.
        if (!def->SkinDatas.empty()) continue;
        for (size_t i = 0; i < data().levels().size(); ++i)
            EXPECT_NE(data().levels()[i]->LevelEnemySkinData->Get(def->characterType), nullptr)
                << MapArrayLoader::PathFor(static_cast<int>(i)) << " has no skin for " << def->id;
    }
}

TEST_F(ShippedContent, MapBuffsCoverEveryLevelNearOneAndRising) {
    ASSERT_TRUE(data().map().mapBuffData);
    const auto& buffs = data().map().mapBuffData->mapBuffs;
    ASSERT_GE(buffs.size(), data().levels().size());
    for (size_t i = 0; i < buffs.size(); ++i) {
        SCOPED_TRACE("mapBuffs[" + std::to_string(i) + "]");
        for (float f : {buffs[i].AttackBuffNet, buffs[i].HPbuffNet}) {
            EXPECT_GE(f, 1.0f);
            EXPECT_LE(f, 2.0f);
        }
        if (i == 0) continue;
        EXPECT_GE(buffs[i].AttackBuffNet, buffs[i - 1].AttackBuffNet);
        EXPECT_GE(buffs[i].HPbuffNet, buffs[i - 1].HPbuffNet);
    }
    EXPECT_GT(buffs.back().HPbuffNet, buffs.front().HPbuffNet);
}

TEST_F(ShippedContent, WavesBelongToLevelsAndEveryFifthLevelEndsOnABoss) {
    const auto& waves = data().waves;
    const int count = static_cast<int>(data().levels().size());
    ASSERT_GE(waves.size(), 5u);
    for (const auto& [level, s] : waves)
        EXPECT_LT(level, count) << "no level " << level;
    auto boss = [](const ItemData* d) {
        return d->characterType == CharacterType::BossMelee ||
               d->characterType == CharacterType::BossArcher ||
               d->characterType == CharacterType::MegaBoss ||
               d->characterType == CharacterType::MegaBossArcher;
    };
    for (int level = 4; level < count; level += 5) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(waves.count(level));
        const auto& last = waves.at(level).waves.back().subwaves.back();
        EXPECT_TRUE(std::any_of(last.enemies.begin(), last.enemies.end(),
                                [&](const auto& e) { return e.count > 0 && boss(e.itemData); }));
    }
}

TEST_F(ShippedContent, TheFirstArrangePhaseCanBuyOnBothSides) {
    const GameData& g = data().content->gameData;
    int cheapestPlayer = INT32_MAX, cheapestEnemy = INT32_MAX;
    for (const BuildingData* b : Buildings())
        (b->team == CharacterTeam::Player ? cheapestPlayer : cheapestEnemy) = std::min(
            b->team == CharacterTeam::Player ? cheapestPlayer : cheapestEnemy, b->buildingCost);
    // The shop pays from the starting coins; the enemy builder's budget is the same amount.
    EXPECT_GE(g.defaultCoins, 2 * cheapestPlayer);
    EXPECT_GE(g.defaultCoins, 2 * cheapestEnemy);
    EXPECT_GT(g.rerollCost, 0);
    EXPECT_LT(g.rerollCost, g.defaultCoins);
    EXPECT_GT(g.BuildingRate, 0.0f);
    // Every offered card stands on a slot of its own.
    EXPECT_GE(data().board->layout.optionSlots.size(), 3u);
}

TEST_F(ShippedContent, BuildingsOfBothTypesAndSidesRiseForEightLevels) {
    for (BuildingType type : {BuildingType::Sworder, BuildingType::Archer})
        for (CharacterTeam team : {CharacterTeam::Player, CharacterTeam::Enemy})
            EXPECT_NE(data().board->buildings->GetBuildingData(type, team), nullptr)
                << ToString(type) << " " << ToString(team);
    for (const BuildingData* b : Buildings()) {
        SCOPED_TRACE(b->id);
        EXPECT_GE(b->upgrades.size(), 7u);
        EXPECT_GE(b->buildingSprites.size(), b->upgrades.size() + 1);
        EXPECT_GT(b->buildingCost, 0);
        EXPECT_GT(b->rarity, 0);
        EXPECT_NE(b->allowedDirections, GridDirection::None);
        ASSERT_NE(b->spawnedItem, nullptr);
        EXPECT_EQ(b->spawnedItem->CharacterTeam, b->team);
        for (int level = 2; level <= static_cast<int>(b->upgrades.size()) + 1; ++level) {
            // A merge never makes the card or its troops weaker.
            EXPECT_GT(b->GetHealthAtLevel(level), b->GetHealthAtLevel(level - 1)) << level;
            EXPECT_LT(b->GetSpawnRateAtLevel(level), b->GetSpawnRateAtLevel(level - 1)) << level;
            EXPECT_GE(b->GetTroopDamageMulAtLevel(level), b->GetTroopDamageMulAtLevel(level - 1));
            EXPECT_GE(b->GetTroopHealthMulAtLevel(level), b->GetTroopHealthMulAtLevel(level - 1));
        }
    }
}

TEST_F(ShippedContent, PlayerTroopsHaveALookForEveryFortLevel) {
    for (const BuildingData* b : Buildings()) {
        if (b->team != CharacterTeam::Player) continue;
        const ItemData& troop = *b->spawnedItem;
        SCOPED_TRACE(troop.id);
        // A card's troops are initialised at the card's level; the top level is one past the
        // last step.
        const int top = static_cast<int>(b->upgrades.size()) + 1;
        ASSERT_GT(static_cast<int>(troop.SkinDatas.size()), top);
        for (int level = 1; level <= top; ++level) {
            const SkinData* s = troop.GetSkinData(level);
            ASSERT_NE(s, nullptr) << level;
            EXPECT_FALSE(s->body.empty() || s->head.empty() || s->weaponFront.empty()) << level;
        }
        // The look changes as the card rises.
        EXPECT_NE(troop.GetSkinData(1)->head + troop.GetSkinData(1)->bodyArmor,
                  troop.GetSkinData(top)->head + troop.GetSkinData(top)->bodyArmor);
    }
}

TEST_F(ShippedContent, CriticalDamageIsAboveAnyAttackATroopReaches) {
    float topMapAttack = 1.0f;
    for (const auto& b : data().map().mapBuffData->mapBuffs)
        topMapAttack = std::max(topMapAttack, b.AttackBuffNet);
    // The strongest fort level that produces each troop (waves bring enemies at level 0).
    std::map<std::string, float> topFortMul;
    for (const BuildingData* b : Buildings()) {
        float& m = topFortMul[b->spawnedItem->id];
        m = std::max({m, 1.0f, b->GetTroopDamageMulAtLevel(1000)});
    }
    int shooters = 0;
    for (const auto& [id, troop] : data().troops().all()) {
        if (troop->combatType != CombatType::Shooter) continue;
        ++shooters;
        const float mul = topFortMul.count(id) ? topFortMul[id] : 1.0f;
        const float reach = troop->GetNetAttack() * topMapAttack * mul;
        EXPECT_GT(troop->buffsAndParams.CriticalDamage, reach) << id;
    }
    EXPECT_GE(shooters, 6);
}

TEST_F(ShippedContent, ShooterWeaponsHaveDistinctVisibleEffects) {
    const WeaponsDataAll& all = *data().combat->weapons;
    auto rec = [&](WeaponType t) -> const WeaponData& {
        static const WeaponData none;
        const WeaponData* w = all.HasWeaponData(t) ? all.GetWeaponData(t) : nullptr;
        return w ? *w : none;
    };
    const std::vector<WeaponType> shooters = {WeaponType::Arrow,     WeaponType::Stone,
                                              WeaponType::IceBall,   WeaponType::Rocket,
                                              WeaponType::NinjaStar, WeaponType::Boomerang};
    std::set<std::string> bullets;
    std::set<std::string> used;
    for (const auto& [id, troop] : data().troops().all())
        if (troop->combatType == CombatType::Shooter)
            used.insert(std::string(ToString(troop->ShootableType)));
    for (WeaponType t : shooters) {
        SCOPED_TRACE(std::string(ToString(t)));
        ASSERT_FALSE(rec(t).BulletSprites.empty());
        EXPECT_TRUE(bullets.insert(rec(t).currentWeaponSprite(1)).second);
        EXPECT_TRUE(used.count(std::string(ToString(t)))) << "no troop shoots it";
    }
    EXPECT_EQ(rec(WeaponType::IceBall).effectType, BulletEffectType::Freeze);
    EXPECT_GT(rec(WeaponType::IceBall).ExtraStat, 0.0f);  // seconds frozen
    EXPECT_EQ(rec(WeaponType::Rocket).effectType, BulletEffectType::Burst);
    EXPECT_GT(rec(WeaponType::Rocket).ExtraStat, 0.0f);  // blast radius
    EXPECT_EQ(rec(WeaponType::NinjaStar).effectType, BulletEffectType::Ricochet);
    const float bounces = std::nearbyint(rec(WeaponType::NinjaStar).ExtraStat);
    EXPECT_GE(bounces, 1.0f);
    EXPECT_LE(bounces, 3.0f);  // more would be capped at three
    EXPECT_EQ(rec(WeaponType::Boomerang).effectType, BulletEffectType::Boomerang);
    EXPECT_TRUE(rec(WeaponType::Boomerang).trajactory);  // the return needs the arc
    EXPECT_TRUE(rec(WeaponType::Stone).trajactory);
    EXPECT_FALSE(rec(WeaponType::Arrow).Rotate);
}

TEST_F(ShippedContent, ParametersHaveOneEntryPerKindAndASmallBaseCriticalChance) {
    const auto& p = data().combat->parameters;
    ASSERT_EQ(p.size(), static_cast<size_t>(kUpgradeTypeCount));
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(p[i].type), i);
    const PowerupParameter& crit = p[static_cast<size_t>(UpgradeType::CritChance)];
    EXPECT_GT(crit.defaultValue, 0.0f);
    EXPECT_LE(crit.defaultValue, 10.0f);
    EXPECT_FLOAT_EQ(crit.currentValue, crit.defaultValue);
}

// Cells are column-major (index y + x * rows); the eight neighbours of (x, y).
std::vector<int> Neighbours(const BoardGridLayout& g, int cell) {
    std::vector<int> out;
    const int x = cell / g.rows, y = cell % g.rows;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int nx = x + dx, ny = y + dy;
            if ((dx || dy) && nx >= 0 && ny >= 0 && nx < g.columns && ny < g.rows)
                out.push_back(ny + nx * g.rows);
        }
    return out;
}

TEST_F(ShippedContent, EveryLockedCellCanBeOpenedByMergesNextToIt) {
    for (const BoardGridLayout* g : {&data().board->layout.player, &data().board->layout.enemy}) {
        SCOPED_TRACE(g->freeSprite);
        const int cells = g->columns * g->rows;
        ASSERT_LE(static_cast<int>(g->lockAmounts.size()), cells);
        std::vector<int> lock(static_cast<size_t>(cells), 0);
        std::copy(g->lockAmounts.begin(), g->lockAmounts.end(), lock.begin());
        const auto free = std::count(lock.begin(), lock.end(), 0);
        EXPECT_GE(free, 3);          // room to merge from the start
        EXPECT_GE(cells - free, 3);  // and room to grow into
        // Open cells spread to their neighbours: a merge beside a locked cell lowers its lock.
        std::vector<bool> open(lock.size());
        for (size_t i = 0; i < lock.size(); ++i)
            open[i] = lock[i] == 0;
        for (bool grew = true; grew;) {
            grew = false;
            for (int c = 0; c < cells; ++c) {
                if (open[static_cast<size_t>(c)]) continue;
                for (int n : Neighbours(*g, c))
                    if (open[static_cast<size_t>(n)]) {
                        open[static_cast<size_t>(c)] = grew = true;
                        break;
                    }
            }
        }
        EXPECT_TRUE(std::all_of(open.begin(), open.end(), [](bool o) { return o; }));
    }
}

TEST_F(ShippedContent, TheRewardsBetweenWavesAreAuthoredAndMeanSomething) {
    ASSERT_TRUE(data().content->powerups);
    const PowerupContent& rewards = *data().content->powerups;
    std::set<UpgradeType> kinds;
    std::set<std::string> names;
    bool free = false, silver = false, golden = false;
    for (const PowerupDefinition& d : rewards.definitions) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(IsOfferableKind(d.upgradeType));
        EXPECT_FALSE(d.isHealthIncrement());  // never offered by the panel
        EXPECT_TRUE(names.insert(d.name).second) << "two powerups share a name";
        kinds.insert(d.upgradeType);
        free = free || d.price == 0;
        silver = silver || (d.price >= 101 && d.price < 300);
        golden = golden || d.price >= 300;
        // Every card is on offer at least once before it maxes out.
        EXPECT_TRUE(d.maxLevel <= 0 || d.level < d.maxLevel);
    }
    EXPECT_GE(kinds.size(), 10u);
    EXPECT_TRUE(free && silver && golden) << "every price band and a free card";

    ASSERT_GE(rewards.buildingChoices.size(), 4u);
    std::set<const BuildingData*> spawned;
    for (const PowerupSpec& s : rewards.buildingChoices) {
        const BuildingData* def = data().board->buildings->FindDefinition(s.building);
        ASSERT_TRUE(def) << s.name << ": " << s.building;
        EXPECT_EQ(def->team, CharacterTeam::Player);
        // The label says the level the card comes at.
        EXPECT_EQ(s.level, std::max(1, def->startingLevel)) << s.name;
        spawned.insert(def);
    }
    EXPECT_GT(spawned.size(), 2u) << "more than the two basic buildings";
}

TEST_F(ShippedContent, EveryBattlefieldThemeScrollsWithoutASeam) {
    const BattlefieldAdvance& a = data().content->advance;
    EXPECT_GT(a.DeltaX, 0.0f);
    EXPECT_GE(a.backgroundCount, 2);
    for (size_t i = 0; i < data().levels().size(); ++i) {
        const MapArrayData& l = *data().levels()[i];
        if (!l.mapData) continue;
        const std::string& strip = a.ScrollingBackgroundFor(l.mapData->baseImage);
        EXPECT_NE(strip, l.mapData->baseImage) << "level " << i << " has no scrolling strip";
        EXPECT_TRUE(data().sprites.count(strip)) << strip;
    }
    // Copies of the ground stand one ground height apart, so mirrored neighbours meet.
    const auto& ground = data().content->matchLayout.mapDresser.ground;
    ASSERT_FALSE(ground.empty());
    const glm::vec2 axis = glm::abs(a.axis);
    EXPECT_NEAR(glm::dot(ground.front().size, axis), a.BackgroundWidthDifference, 0.01f);
}

TEST_F(ShippedContent, LevelsPastTheAuthoredSchedulesPlayTheLastOne) {
    const auto& waves = *data().content->waves;
    ASSERT_FALSE(waves.empty());
    const int last = waves.rbegin()->first;
    EXPECT_EQ(ScheduleForLevel(waves, last), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, last + 1), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, last + 30), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, 0), &waves.at(0));
    EXPECT_EQ(ScheduleForLevel(waves, -1), nullptr);
    EXPECT_EQ(ScheduleForLevel({}, 3), nullptr);
}

}  // namespace
}  // namespace game

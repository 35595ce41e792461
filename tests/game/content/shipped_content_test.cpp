// The shipped data set as a whole. Every rule a data set must keep is a load check of the game
// (game/content/content_rules.cpp and the loaders; broken_data_test.cpp breaks each one): here
// the shipped set passes all of them, and keeps the promises of its own design on top (twenty
// levels, a boss every fifth one, rising buffs, a look that changes with the fort's level...).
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
    // These records are usable only while error is empty. The fixture's SetUp checks that before
    // any test body reads them.
    std::shared_ptr<const GameContent> content;
    std::shared_ptr<const BoardContent> board;
    std::shared_ptr<const CombatContent> combat;
    // Keyed by zero-based level index, and read through WaveManager's own loader rather than taken
    // from content.
    std::map<int, WaveManager::Schedule> waves;
    std::string error;

    // The local static runs Load on the first call and keeps the result for the rest of the
    // process. A failed load is kept too, so each test reports the same error instead of trying
    // again.
    static const Shipped& Get() {
        static const Shipped s = Load();
        return s;
    }

    // Dereferences the board, so it may be called only after a successful load. The same goes for
    // the two accessors below and content.
    const TroopCatalogue& troops() const { return *board->buildings->troops(); }
    const std::vector<std::shared_ptr<const MapArrayData>>& levels() const {
        return content->levels->mapArrays;
    }
    const Map& map() const { return *content->levels->map; }

  private:
    // Stops at the first loader that fails. The board has to come before the wave schedules,
    // because those are loaded against the troop catalogue that the board's buildings hold.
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
        return s;
    }
    // Starts from a fresh Shipped, so the parts loaded before the failure are dropped and only the
    // message remains.
    static Shipped Failed(std::string error) {
        Shipped s;
        s.error = std::move(error);
        return s;
    }
};

class ShippedContent : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, which keeps the tests from
    // dereferencing records that did not load.
    void SetUp() override { ASSERT_TRUE(data().error.empty()) << data().error; }
    static const Shipped& data() { return Shipped::Get(); }

    // Every player and enemy building definition of the catalogue, each once.
    static std::vector<const BuildingData*> Buildings() {
        // Duplicates are found by address, so a definition shared by several rows or by both sides
        // is listed once. A side without a building is null and is skipped. The order follows the
        // catalogue.
        std::vector<const BuildingData*> out;
        for (const BuildingTeamData& row : data().board->buildings->buildings)
            for (const BuildingData* d : {row.playerBuilding, row.enemyBuilding})
                if (d && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
        return out;
    }
};

TEST_F(ShippedContent, PassesEveryCheckOfTheDataCheck) {
    // Reads the directory afresh instead of using the shared records. Each problem becomes a
    // failure of its own, so one run lists them all.
    const std::vector<std::string> problems =
        CheckDataDirectory(engine::DataDir(FORTMERGE_DATA_DIR));
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
}

TEST_F(ShippedContent, TwentyLevelsWithEveryPieceOfTheirLook) {
    const auto& levels = data().levels();
    // A lower bound, so levels added at the end don't break the test.
    ASSERT_GE(levels.size(), 20u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const MapArrayData& l = *levels[i];
        // Names the level's file in each failure message below, since the index alone is hard to
        // trace back to the data.
        SCOPED_TRACE(MapArrayLoader::PathFor(static_cast<int>(i)));
        ASSERT_TRUE(l.mapData && l.levelUI && l.LevelEnemySkinData && l.LevelPlayerSkinData);
        EXPECT_NE(l.LevelEnemySkinData->Get(CharacterType::Melee), nullptr);
        EXPECT_NE(l.LevelEnemySkinData->Get(CharacterType::Shooter), nullptr);
    }
}

TEST_F(ShippedContent, TheMapNamesAnEnemyForEveryKind) {
    for (int k = 0; k < kCharacterTypeCount; ++k) {
        const auto type = static_cast<CharacterType>(k);
        const std::string* id = data().map().enemyItems.Get(type);
        // Giant is the one kind that must have no entry. The continue keeps it away from the check
        // that the other kinds must pass.
        if (type == CharacterType::Giant) {
            EXPECT_EQ(id, nullptr);
            continue;
        }
        EXPECT_NE(id, nullptr) << ToString(type);
    }
}

TEST_F(ShippedContent, MapBuffsStayNearOneAndRise) {
    ASSERT_TRUE(data().map().mapBuffData);
    const auto& buffs = data().map().mapBuffData->mapBuffs;
    for (size_t i = 0; i < buffs.size(); ++i) {
        SCOPED_TRACE("mapBuffs[" + std::to_string(i) + "]");
        // Both buffs are multipliers: below 1 a level would weaken its enemies, and above 2 it
        // would more than double them.
        for (float f : {buffs[i].AttackBuffNet, buffs[i].HPbuffNet}) {
            EXPECT_GE(f, 1.0f);
            EXPECT_LE(f, 2.0f);
        }
        // The first entry has no predecessor to compare with.
        if (i == 0) continue;
        EXPECT_GE(buffs[i].AttackBuffNet, buffs[i - 1].AttackBuffNet);
        EXPECT_GE(buffs[i].HPbuffNet, buffs[i - 1].HPbuffNet);
    }
    // The steps above may be equal, so a table of 1.0 throughout would pass them. This asks for a
    // real rise in health between the first and the last entry.
    EXPECT_GT(buffs.back().HPbuffNet, buffs.front().HPbuffNet);
}

TEST_F(ShippedContent, EveryFifthLevelEndsOnABoss) {
    const auto& waves = data().waves;
    const int count = static_cast<int>(data().levels().size());
    ASSERT_GE(waves.size(), 5u);
    auto boss = [](const ItemData* d) {
        return d->characterType == CharacterType::BossMelee ||
               d->characterType == CharacterType::BossArcher ||
               d->characterType == CharacterType::MegaBoss ||
               d->characterType == CharacterType::MegaBossArcher;
    };
    // Indices are zero-based, so 4, 9 and 14 are the fifth, tenth and fifteenth levels.
    for (int level = 4; level < count; level += 5) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(waves.count(level));
        // Only the closing subwave of the closing wave counts: a boss earlier in the level does
        // not satisfy this. An entry with a count of zero doesn't either, because no boss would
        // come from it.
        const auto& last = waves.at(level).waves.back().subwaves.back();
        EXPECT_TRUE(std::any_of(last.enemies.begin(), last.enemies.end(),
                                [&](const auto& e) { return e.count > 0 && boss(e.itemData); }));
    }
}

TEST_F(ShippedContent, TheFirstRerollIsAffordable) {
    const GameData& g = data().content->gameData;
    EXPECT_GT(g.rerollCost, 0);
    // Strictly less, so the player still has coins left after paying for the first reroll.
    EXPECT_LT(g.rerollCost, g.defaultCoins);
}

TEST_F(ShippedContent, BuildingsOfBothTypesAndSidesRiseForEightLevels) {
    for (BuildingType type : {BuildingType::Sworder, BuildingType::Archer})
        for (CharacterTeam team : {CharacterTeam::Player, CharacterTeam::Enemy})
            EXPECT_NE(data().board->buildings->GetBuildingData(type, team), nullptr)
                << ToString(type) << " " << ToString(team);
    for (const BuildingData* b : Buildings()) {
        SCOPED_TRACE(b->id);
        // Seven upgrades on top of level 1 make the eight levels. More are allowed.
        EXPECT_GE(b->upgrades.size(), 7u);
        EXPECT_GT(b->buildingCost, 0);
        EXPECT_GT(b->rarity, 0);
        // Starts at 2 because each level is compared with the one below it. With a top level of 8
        // that makes seven pairs.
        for (int level = 2; level <= b->TopLevel(); ++level) {
            // Every merge shows: the card and its production strictly improve.
            EXPECT_GT(b->GetHealthAtLevel(level), b->GetHealthAtLevel(level - 1)) << level;
            // A lower spawn rate is the better one, hence the opposite direction to health.
            EXPECT_LT(b->GetSpawnRateAtLevel(level), b->GetSpawnRateAtLevel(level - 1)) << level;
        }
    }
}

TEST_F(ShippedContent, PlayerTroopsLookDifferentAtTheTopOfTheirFort) {
    for (const BuildingData* b : Buildings()) {
        // Enemy buildings are left out, as this promise covers only the player's troops.
        if (b->team != CharacterTeam::Player) continue;
        const ItemData& troop = *b->spawnedItem;
        SCOPED_TRACE(troop.id);
        const int top = b->TopLevel();
        ASSERT_NE(troop.GetSkinData(top), nullptr);
        // Head and body armour are joined into one string, so a change in either is enough to
        // count as a different look.
        EXPECT_NE(troop.GetSkinData(1)->head + troop.GetSkinData(1)->bodyArmor,
                  troop.GetSkinData(top)->head + troop.GetSkinData(top)->bodyArmor);
    }
}

TEST_F(ShippedContent, ShooterWeaponsHaveDistinctVisibleEffects) {
    const WeaponsDataAll& all = *data().combat->weapons;
    // Gives an empty record when the weapon is missing, so the expectations fail with a message
    // instead of dereferencing null. The empty record is static because the lambda returns a
    // reference.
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
    // Collects the weapons that shooters in the catalogue really use. Troops of other combat types
    // are passed over, even if their record names a shootable type.
    for (const auto& [id, troop] : data().troops().all())
        if (troop->combatType == CombatType::Shooter)
            used.insert(std::string(ToString(troop->ShootableType)));
    for (WeaponType t : shooters) {
        SCOPED_TRACE(std::string(ToString(t)));
        ASSERT_FALSE(rec(t).BulletSprites.empty());
        // The insert reports false when the sprite is already in the set, so two weapons with the
        // same level 1 bullet fail here.
        EXPECT_TRUE(bullets.insert(rec(t).currentWeaponSprite(1)).second);
        EXPECT_TRUE(used.count(std::string(ToString(t)))) << "no troop shoots it";
    }
    EXPECT_EQ(rec(WeaponType::IceBall).effectType, BulletEffectType::Freeze);
    EXPECT_GT(rec(WeaponType::IceBall).ExtraStat, 0.0f);  // seconds frozen
    EXPECT_EQ(rec(WeaponType::Rocket).effectType, BulletEffectType::Burst);
    EXPECT_GT(rec(WeaponType::Rocket).ExtraStat, 0.0f);  // blast radius
    EXPECT_EQ(rec(WeaponType::NinjaStar).effectType, BulletEffectType::Ricochet);
    // Rounded to a whole number of bounces before the range check, so 3.4 counts as 3 and passes
    // while 3.6 counts as 4 and fails.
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
    // Each entry must sit at the index of its own kind. The lookup of CritChance below relies on
    // it, as it indexes the list by the enum value.
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(p[i].type), i);
    const PowerupParameter& crit = p[static_cast<size_t>(UpgradeType::CritChance)];
    EXPECT_GT(crit.defaultValue, 0.0f);
    EXPECT_LE(crit.defaultValue, 10.0f);
    // In freshly loaded data no upgrade has been applied, so the current value must still be the
    // default.
    EXPECT_FLOAT_EQ(crit.currentValue, crit.defaultValue);
}

TEST_F(ShippedContent, EachGridStartsWithRoomToMergeAndToGrow) {
    for (const BoardGridLayout* g : {&data().board->layout.player, &data().board->layout.enemy}) {
        SCOPED_TRACE(g->freeSprite);
        const int cells = g->columns * g->rows;
        // Cells start at 0, which means free, and the authored amounts are copied over the front.
        // A list shorter than the grid therefore leaves the remaining cells free: 12 cells with 5
        // non-zero amounts give 7 free ones.
        std::vector<int> lock(static_cast<size_t>(cells), 0);
        std::copy(g->lockAmounts.begin(), g->lockAmounts.end(), lock.begin());
        const auto free = std::count(lock.begin(), lock.end(), 0);
        EXPECT_GE(free, 3);
        // The other cells are locked, and at least three of them must remain for the player to
        // open later.
        EXPECT_GE(cells - free, 3);
    }
}

TEST_F(ShippedContent, TheRewardsBetweenWavesAreAuthoredAndMeanSomething) {
    ASSERT_TRUE(data().content->powerups);
    const PowerupContent& rewards = *data().content->powerups;
    std::set<UpgradeType> kinds;
    std::set<std::string> names;
    // Each flag is set by at least one card in its band: price 0 is free, 101 to 299 is silver,
    // and 300 or more is golden. A price from 1 to 100 sets none of them.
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
    // Counts distinct kinds, not cards: several cards of the same kind add only one.
    EXPECT_GE(kinds.size(), 10u);
    EXPECT_TRUE(free && silver && golden) << "every price band and a free card";

    ASSERT_GE(rewards.buildingChoices.size(), 4u);
    std::set<const BuildingData*> spawned;
    for (const PowerupSpec& s : rewards.buildingChoices) {
        // A choice names its building by id, so a misspelt id shows up here as a null definition.
        const BuildingData* def = data().board->buildings->FindDefinition(s.building);
        ASSERT_TRUE(def) << s.name << ": " << s.building;
        EXPECT_EQ(def->team, CharacterTeam::Player);
        // The label says the level the card comes at.
        EXPECT_EQ(s.level, std::max(1, def->startingLevel)) << s.name;
        // Held by address, so several choices that spawn the same building count once in the check
        // after the loop.
        spawned.insert(def);
    }
    EXPECT_GT(spawned.size(), 2u) << "more than the two basic buildings";
}

TEST_F(ShippedContent, EveryBattlefieldThemeScrollsWithoutASeam) {
    const BattlefieldAdvance& a = data().content->advance;
    EXPECT_GT(a.DeltaX, 0.0f);
    // With a single copy nothing would follow the ground as it scrolls away.
    EXPECT_GE(a.backgroundCount, 2);
    for (size_t i = 0; i < data().levels().size(); ++i) {
        const MapArrayData& l = *data().levels()[i];
        // A level without map data is already reported by the test of the levels' look, so it is
        // passed over here.
        if (!l.mapData) continue;
        // The ground has no darkened edges, so it is its own strip.
        const std::string& strip = a.ScrollingBackgroundFor(l.mapData->baseImage);
        EXPECT_FALSE(strip.empty()) << "level " << i << " has no scrolling strip";
        // The strip is a sprite name without folder or extension, so the path is built here to
        // prove that the drawing exists.
        EXPECT_TRUE(
            std::filesystem::exists(std::string(FORTMERGE_DATA_DIR) + "/sprites/" + strip + ".svg"))
            << strip;
    }
    // Copies of the ground stand one ground height apart, so mirrored neighbours meet.
    const auto& ground = data().content->matchLayout.mapDresser.ground;
    ASSERT_FALSE(ground.empty());
    // The absolute value drops the scroll direction, so the dot product gives a positive length
    // along the axis. For an axis of (0, -1) it picks the height of the ground.
    const glm::vec2 axis = glm::abs(a.axis);
    EXPECT_NEAR(glm::dot(ground.front().size, axis), a.BackgroundWidthDifference, 0.01f);
}

TEST_F(ShippedContent, LevelsPastTheAuthoredSchedulesPlayTheLastOne) {
    const auto& waves = *data().content->waves;
    ASSERT_FALSE(waves.empty());
    // The map is ordered by level index, so its last key is the last authored schedule.
    const int last = waves.rbegin()->first;
    // Compares addresses, so the result must be the map's own entry and not an equal copy. Any
    // index past the last gives that last entry.
    EXPECT_EQ(ScheduleForLevel(waves, last), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, last + 1), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, last + 30), &waves.at(last));
    EXPECT_EQ(ScheduleForLevel(waves, 0), &waves.at(0));
    // A negative level and an empty set have no schedule to fall back on, and the answer is null.
    EXPECT_EQ(ScheduleForLevel(waves, -1), nullptr);
    EXPECT_EQ(ScheduleForLevel({}, 3), nullptr);
}

}  // namespace
}  // namespace game

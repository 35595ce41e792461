/*
 * Checks how a level index becomes map data, a skin and buffs. Records are read from a fixture
 * folder and handed to a MapArrayLoader, which offers them up to the first gap. Init loads the
 * record of the selected level through it, and for levels beyond the count it falls back to a
 * repeatable pick among the existing ones. SkinManager then puts the chosen skin on its sprite
 * renderers. The loader must be set before LoadMapData(), and the current record is reloaded after
 * the selection changes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/save/key_value_store.h"
#include "game/combat/skin_manager.h"
#include "game/content/map_array_loader.h"
#include "game/core/save_store.h"
#include "game/match/init.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// A failed load is reported as a test failure and yields null. On success the records are moved
// into a shared, read-only object, which is the form MapArrayLoader takes.
std::shared_ptr<const LevelRecords> LoadFixture(const char* name) {
    engine::DataDir dir(std::string(FORTMERGE_TEST_FIXTURES) + "/" + name);
    auto r = LevelRecords::Load(dir);
    EXPECT_TRUE(r) << r.Error();
    return r ? std::make_shared<const LevelRecords>(std::move(*r)) : nullptr;
}

// An Init with the gap fixture (records 0-4 and 6) loaded, outside any boot.
class LevelsTest : public game::testing::RuntimeFixture {
  protected:
    Init* init = nullptr;

    void SetUp() override {
        OpenEmptyScene(1);
        init = Add<Init>("Init");
        // With the boot sequence off, the fixture decides when data is loaded: first the loader is
        // put in place, then LoadMapData() is called by hand.
        init->runBootSequence = false;
        init->mapArrayLoader = MapArrayLoader(LoadFixture("levels_gap"));
        init->LoadMapData();
    }
};

}  // namespace

TEST(MapArrayLoader, PathsUseAtLeastThreeDigitsOfTheLevelNumber) {
    EXPECT_EQ(MapArrayLoader::PathFor(0), "LevelData/MapArrays/Level_001_MapArray");
    EXPECT_EQ(MapArrayLoader::PathFor(41), "LevelData/MapArrays/Level_042_MapArray");
    // The number in the path is the index plus one, padded to three digits but not cut to them, so
    // index 999 gives 1000. A negative index has no path and gives an empty string.
    EXPECT_EQ(MapArrayLoader::PathFor(999), "LevelData/MapArrays/Level_1000_MapArray");
    EXPECT_EQ(MapArrayLoader::PathFor(-1), "");
}

TEST(MapArrayLoader, CountStopsAtTheFirstGapAndOutOfRangeIndicesAreAbsent) {
    MapArrayLoader loader(LoadFixture("levels_gap"));
    // Records 0 to 4 are continuous and 5 is missing, so the count is 5 although record 6 exists
    // in the folder.
    EXPECT_EQ(loader.Count(), 5);
    EXPECT_NE(loader.Load(4), nullptr);
    EXPECT_EQ(loader.Load(6), nullptr);  // after the gap: never used
    EXPECT_EQ(loader.Load(-1), nullptr);
    EXPECT_EQ(loader.Load(999), nullptr);
    // The level number is index + 1, which would overflow for the largest int. The range has to be
    // checked before any path is built.
    EXPECT_EQ(loader.Load(std::numeric_limits<int>::max()), nullptr);
    // A loader without records answers null like one that is asked out of range.
    EXPECT_EQ(MapArrayLoader().Load(0), nullptr);
}

TEST(MapArrayLoader, BadRecordNamesFileAndField) {
    engine::DataDir dir(std::string(FORTMERGE_TEST_FIXTURES) + "/bad_level");
    auto r = LevelRecords::Load(dir);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.Error(),
              "LevelData/MapArrays/Level_001_MapArray.json: mapData.baseImg: unknown field (did "
              "you mean \"baseImage\"?)");
}

TEST_F(LevelsTest, LoadMapDataCountsAndWarnsForAMissingCurrentLevel) {
    EXPECT_TRUE(log.Contains("Map data loaded successfully."));
    EXPECT_EQ(init->MapArrayCount, 5);
    // maxLevel is the last valid index, one less than the count.
    EXPECT_EQ(init->maxLevel, 4);
    ASSERT_NE(init->currentMapArray, nullptr);
    EXPECT_EQ(init->currentMapArray->mapName, "Map 0");

    // Index 7 lies beyond the five records. The current record becomes null instead of keeping the
    // old one, and the warning names level 8, counted from one.
    Init::SetCurrentLevelSelected(7);
    log.Clear();
    init->LoadMapData();
    EXPECT_EQ(init->currentMapArray, nullptr);
    EXPECT_TRUE(log.Contains("MapArray data not found for level 8"));
}

TEST_F(LevelsTest, MissingMapRecordIsAnError) {
    init->mapArrayLoader = MapArrayLoader();
    log.Clear();
    init->LoadMapData();
    EXPECT_TRUE(
        log.Contains("Map data could not be loaded. Please check if the Map asset is located in "
                     "Resources/LevelData and is named 'Map'."));
    // One missing map asset is reported once, without follow-up errors for the levels.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(LevelsTest, SkinIndexFollowsRangeThenTableThenPick) {
    // An index within the authored range is its own skin index while overwriteWithinRange is off.
    EXPECT_EQ(init->GetLevelSkinIndex(2), 2);
    // In the table -1 means that nothing is set. Only entry 7 is filled, so level 7, which is
    // beyond the range, takes 4 from it.
    init->mapSkins.assign(8, -1);
    init->mapSkins[7] = 4;
    EXPECT_EQ(init->GetLevelSkinIndex(7), 4);
    init->mapSkins[7] = 9;  // out of range: the deterministic pick decides
    EXPECT_EQ(init->GetLevelSkinIndex(7), Init::DeterministicPick(7, 1337, 5));
    // With this flag the table is asked first even for authored levels, so level 2 now gives 0
    // instead of 2.
    init->overwriteWithinRange = true;
    init->mapSkins[2] = 0;
    EXPECT_EQ(init->GetLevelSkinIndex(2), 0);
    // With no levels there is nothing to pick from, and the answer is 0.
    init->MapArrayCount = 0;
    EXPECT_EQ(init->GetLevelSkinIndex(3), 0);
}

TEST_F(LevelsTest, DeterministicPickMatchesTheWorkedExampleAndNeverVaries) {
    // The pick is the remainder of the hash by the number of levels: 396078867 leaves 2 when
    // divided by 5.
    EXPECT_EQ(Init::DeterministicPick(3, 1337, 5), 2);  // h = 396078867
    // The hash wraps negative here and is complemented: ~(-2112824191) = 2112824190.
    EXPECT_EQ(Init::DeterministicPick(29, 1337, 5), 0);
    EXPECT_EQ(Init::DeterministicPick(31, 1337, 5), 1);
    // Negative and very large levels must still land in 0 to 4, and asking twice must give the
    // same answer, since the pick decides how a level looks on each visit.
    for (int level : {-7, 0, 5, 12, 999, 2000000000}) {
        int a = Init::DeterministicPick(level, 1337, 5);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 5);
        EXPECT_EQ(a, Init::DeterministicPick(level, 1337, 5));
    }
}

TEST_F(LevelsTest, MapDataFallsBackForLevelsBeyondTheAuthoredOnes) {
    ASSERT_NE(init->GetCurrentMapData(), nullptr);
    EXPECT_EQ(init->GetCurrentMapData()->baseImage, "ground_0");
    const MapData* far = init->GetCurrentMapData(12);
    ASSERT_NE(far, nullptr);
    std::string expected = "ground_" + std::to_string(Init::DeterministicPick(12, 1337, 5));
    EXPECT_EQ(far->baseImage, expected);
    ASSERT_NE(init->GetSavedMapData(), nullptr);  // GameSaved -1 falls back too
    init->MapArrayCount = 0;
    // The count is what limits access: once it is 0, even index 1, whose record is loaded, gives
    // null.
    EXPECT_EQ(init->GetCurrentMapData(1), nullptr);
}

TEST_F(LevelsTest, MapBuffClampsTheLevelIndexAndIsNeutralWithoutATable) {
    Init::SetCurrentLevelSelected(12);
    EXPECT_FLOAT_EQ(init->GetCurrentMapBuff().AttackBuffNet, 1.9f);  // entry 9
    Init::SetCurrentLevelSelected(-3);
    EXPECT_FLOAT_EQ(init->GetCurrentMapBuff().HPbuffNet, 2.0f);  // entry 0
    Map empty;
    EXPECT_EQ(empty.GetCurrentMapBuff(4), Map::BMapBuff{});
    EXPECT_FLOAT_EQ(empty.GetCurrentMapBuff(4).AttackBuffNet, 1.0f);
    // This makes the table present but empty. Clamping an index into it would have no valid entry,
    // so the neutral factors of 1 must be returned here as well.
    empty.mapBuffData.emplace();
    EXPECT_FLOAT_EQ(empty.GetCurrentMapBuff(0).HPbuffNet, 1.0f);
}

TEST_F(LevelsTest, LevelSkinsBySideAndKind) {
    const LevelSkinData* enemy = init->GetLevelSkinData(1);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->Get(CharacterType::Melee), nullptr);
    EXPECT_EQ(enemy->Get(CharacterType::Melee)->head, "enemy_head_1");
    // A kind that the level has no skin for gives null, so callers have to check before they read
    // a sprite name.
    EXPECT_EQ(enemy->Get(CharacterType::Giant), nullptr);
    EXPECT_EQ(init->GetLevelSkinData(2, CharacterTeam::Player), nullptr);
    EXPECT_EQ(init->map->enemyItems.Get(CharacterType::Melee)->c_str(), std::string("enemy_melee"));
    EXPECT_EQ(init->map->enemyItems.Get(CharacterType::Shooter), nullptr);
}

TEST_F(LevelsTest, EnsureMapSkinsCapacityKeepsTheFront) {
    init->mapSkins = {3, 1};
    // Growing appends -1 and leaves the entries in front alone. Asking for less, or for 0, does
    // not shrink the table.
    init->EnsureMapSkinsCapacity(4);
    EXPECT_EQ(init->mapSkins, (std::vector<int>{3, 1, -1, -1}));
    init->EnsureMapSkinsCapacity(2);
    init->EnsureMapSkinsCapacity(0);
    EXPECT_EQ(init->mapSkins.size(), 4u);
}

namespace {

class SkinManagerTest : public LevelsTest {
  protected:
    SkinManager* skins = nullptr;
    void SetUp() override {
        LevelsTest::SetUp();
        auto* go = rt.scenes.activeScene()->CreateObject("Unit");
        skins = go->AddComponent<SkinManager>();
        // All five renderers start with a known sprite and an alpha of 0.25, so a test can tell a
        // part that was dressed from one that was left alone.
        for (auto* r :
             {&skins->head, &skins->hand, &skins->body, &skins->behindHand, &skins->headArmor}) {
            auto* sr = rt.scenes.activeScene()
                           ->CreateObject("part")
                           ->AddComponent<engine::SpriteRenderer>();
            sr->sprite = "template";
            sr->color = {1, 1, 1, 0.25f};
            *r = sr;
        }
    }
};

}  // namespace

TEST_F(SkinManagerTest, LevelsBeyondTheAuthoredOnesStillGetASkin) {
    Init::SetCurrentLevelSelected(12);
    init->LoadCurrentMapArray();
    ASSERT_EQ(init->currentMapArray, nullptr);
    skins->ApplySkinForCurrentLevel(CharacterType::Melee);
    int pick = Init::DeterministicPick(12, 1337, 5);
    EXPECT_EQ(skins->head->sprite, "enemy_head_" + std::to_string(pick));
    EXPECT_EQ(skins->hand->sprite, "");  // the skin has no hand sprite
    // Applying a skin also resets the tint, here from 0.25 alpha to opaque white.
    EXPECT_EQ(skins->head->color, glm::vec4(1.0f));
}

TEST_F(SkinManagerTest, NoSkinKeepsTheTemplateSprites) {
    // Without a skin for the kind, the call logs and returns before touching a sprite.
    skins->ApplySkinForCurrentLevel(CharacterType::Shooter);
    EXPECT_TRUE(log.Contains("Selected SkinData is null for the given CharacterType."));
    EXPECT_EQ(skins->head->sprite, "template");

    Init::SetCurrentLevelSelected(2);
    log.Clear();
    EXPECT_EQ(SkinManager::GetSkinForCurrentLevel(CharacterType::Melee, CharacterTeam::Player),
              nullptr);
    EXPECT_TRUE(log.Contains("LevelSkinData not found for current map and team Player."));
}

TEST_F(SkinManagerTest, SwitchSkinChecksTheIndex) {
    // The list is still empty, so even index 0 is out of range and is only logged.
    skins->SwitchSkin(0);
    EXPECT_TRUE(log.Contains("Invalid skin index or missing SkinData in array."));
    SkinData s;
    s.head = "h";
    skins->skins.push_back(s);
    skins->SwitchSkin(0);
    EXPECT_EQ(skins->head->sprite, "h");
    skins->head->color = {1, 0, 0, 0.5f};
    skins->ResetAlpha();
    EXPECT_EQ(skins->head->color, glm::vec4(1.0f));
}

// The building catalogue: level steps, production intervals, card pictures, the lookup tables
// of both teams and loading from data/.
#include <gtest/gtest.h>

#include <unistd.h>
#include <set>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/board/building_data_handler.h"
#include "game/content/building_data.h"
#include "game/content/item_data.h"

using namespace game;

namespace {

// Builds a catalogue entry by hand with only type, price and pictures. Team, id, troop and
// upgrades keep their defaults, so a test that wants an enemy definition has to set the team
// itself.
BuildingData Definition(BuildingType type, int cost, std::vector<std::string> sprites = {}) {
    BuildingData d;
    d.type = type;
    d.buildingCost = cost;
    d.buildingSprites = std::move(sprites);
    return d;
}

class TablesTest : public ::testing::Test {
  protected:
    // Declared ahead of the runtime, so it is destroyed after it and is still there while the
    // scene is torn down.
    engine::LogCapture log;
    engine::Runtime rt;
    BuildingDataHandler* handler = nullptr;
    // The scene must be loaded and stepped once before activeScene() is used to create the
    // handler's object. No match controller is created, which the missing catalogue test relies
    // on.
    void SetUp() override {
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        rt.Step();
        handler = rt.scenes.activeScene()->CreateObject("H")->AddComponent<BuildingDataHandler>();
    }
};

}  // namespace

TEST(BuildingLevels, StepsCompoundAndLevelsPastTheLastKeepTheLastValue) {
    BuildingData d;
    d.health = 100;
    d.rateOfSpawn = 5;
    // Each entry is one level step, multiplied onto the previous result. Health goes 100 * 1.5 =
    // 150 at level 2, then 150 * 2 = 300 at level 3. The spawn interval goes 5 * 0.5 * 0.5 = 1.25
    // and troop damage 2 * 2 = 4. Two entries therefore describe three levels; level 40 stays at
    // 300, and levels below 2 apply no step.
    d.upgrades = {{1.5f, 0.5f, 2, 3, 1}, {2, 0.5f, 2, 1, 1}};
    EXPECT_FLOAT_EQ(d.GetHealthAtLevel(-3), 100);
    EXPECT_FLOAT_EQ(d.GetHealthAtLevel(1), 100);
    EXPECT_FLOAT_EQ(d.GetHealthAtLevel(2), 150);
    EXPECT_FLOAT_EQ(d.GetHealthAtLevel(3), 300);
    EXPECT_FLOAT_EQ(d.GetHealthAtLevel(40), 300);
    EXPECT_FLOAT_EQ(d.GetSpawnRateAtLevel(3), 1.25f);
    EXPECT_FLOAT_EQ(d.GetTroopDamageMulAtLevel(3), 4);
    EXPECT_FLOAT_EQ(d.GetTroopHealthMulAtLevel(2), 3);
    // Never faster than one troop per 0.1 s.
    for (float rate : {0.0f, -4.0f, 0.05f}) {
        // Zero, a negative value and one that is merely too small all end at the same floor of
        // 0.1, so an interval can't reach zero or go backwards.
        d.rateOfSpawn = rate;
        EXPECT_FLOAT_EQ(d.GetSpawnRateAtLevel(1), 0.1f) << rate;
    }
}

TEST(BuildingLevels, PicturesClampToTheirArray) {
    // Level 1 is array index 0, so level 3 reads "c". Level 0 is raised to the first picture and
    // level 9 lowered to the last one. An empty array gives an empty string instead of an index
    // out of range.
    BuildingData d = Definition(BuildingType::Sworder, 10, {"a", "b", "c"});
    EXPECT_EQ(d.GetBuildingSprite(0), "a");
    EXPECT_EQ(d.GetBuildingSprite(1), "a");
    EXPECT_EQ(d.GetBuildingSprite(3), "c");
    EXPECT_EQ(d.GetBuildingSprite(9), "c");
    EXPECT_EQ(d.GetPrimaryBuildingSprite(), "a");
    EXPECT_EQ(Definition(BuildingType::Sworder, 10).GetBuildingSprite(2), "");
}

TEST_F(TablesTest, RowsOfTheSameTypeResolveToTheFirstButEachGetsARecord) {
    BuildingsDataAll all;
    // The references returned here are kept across later AddDefinition calls and their addresses
    // go into the rows, so the catalogue has to store definitions where growth doesn't move them.
    BuildingData& first = all.AddDefinition(Definition(BuildingType::Archer, 12, {"arch"}));
    BuildingData& second = all.AddDefinition(Definition(BuildingType::Archer, 99));
    BuildingData& enemy = all.AddDefinition(Definition(BuildingType::Archer, -5));
    enemy.team = CharacterTeam::Enemy;
    // Two rows share one type, and the second has no enemy side. Lookup by type stops at the first
    // row, so the price of 99 can't be reached that way.
    all.buildings = {{BuildingType::Archer, &first, &enemy},
                     {BuildingType::Archer, &second, nullptr}};
    EXPECT_EQ(all.GetBuildingData(BuildingType::Archer, CharacterTeam::Player), &first);
    EXPECT_EQ(all.GetBuildingData(BuildingType::Archer, CharacterTeam::Enemy), &enemy);
    EXPECT_EQ(all.GetBuildingData(BuildingType::Sworder, CharacterTeam::Player), nullptr);
    EXPECT_EQ(all.GetBuildingSprite(BuildingType::Archer, CharacterTeam::Player, 4), "arch");

    // The tables keep pointers to the definitions, not copies, so the catalogue has to outlive any
    // use of the records.
    handler->LoadFrom(&all);
    // One record per row and team, even where that side is null. Both tables thus have the same
    // length, and index 1 means the same row in each.
    ASSERT_EQ(handler->playerBuildings.size(), 2u);
    ASSERT_EQ(handler->enemyBuildings.size(), 2u);
    EXPECT_EQ(handler->GetBuildingInfo(BuildingType::Archer, CharacterTeam::Player)->buildingUnit,
              &first);
    EXPECT_EQ(handler->GetBuildingCost(BuildingType::Archer, CharacterTeam::Player), 12);
    // A price below zero reads as 0, so it can't hand points back to the buyer.
    EXPECT_EQ(handler->GetBuildingCost(BuildingType::Archer, CharacterTeam::Enemy), 0);  // -5
    // The missing side leaves a record with no unit, and asking for its cost has to cope with the
    // null and return 0.
    EXPECT_EQ(handler->enemyBuildings[1].buildingUnit, nullptr);
    EXPECT_EQ(handler->GetBuildingCost(&handler->enemyBuildings[1]), 0);
    // No icon was given, so the first building picture stands in for it.
    EXPECT_EQ(handler->playerBuildings[0].buildingIcon, "arch");
    EXPECT_EQ(&handler->GetBuildings(CharacterTeam::Enemy), &handler->enemyBuildings);
    EXPECT_EQ(&handler->GetBuildings(CharacterTeam::Player), &handler->playerBuildings);
    // A value outside the enum falls back to the player table, so callers always get a valid
    // reference.
    EXPECT_EQ(&handler->GetBuildings(static_cast<CharacterTeam>(7)), &handler->playerBuildings);
    EXPECT_TRUE(
        log.Contains("BuildingDataHandler: Loaded 2 player buildings and 2 enemy buildings."));
}

TEST_F(TablesTest, AReloadKeepsThePreviousPointsOfAFreeBuildingAndTheIconFallsBackToTheTroop) {
    ItemData troop;
    troop.troopIcon = "troop_icon";
    BuildingsDataAll all;
    BuildingData& def = all.AddDefinition(Definition(BuildingType::Sworder, 25));
    // The definition has no pictures of its own, which leaves the troop's icon as the next choice.
    def.spawnedItem = &troop;
    all.buildings = {{BuildingType::Sworder, &def, nullptr}};
    handler->LoadFrom(&all);
    EXPECT_EQ(handler->playerBuildings[0].buildingPoints, 25);
    EXPECT_EQ(handler->playerBuildings[0].buildingIcon, "troop_icon");
    // The records point at this same definition, so the cost lookup sees 0, while buildingPoints
    // is a stored number that a reload replaces only with a price above zero. After the second
    // load the two differ: 25 stored, 0 charged.
    def.buildingCost = 0;
    handler->LoadFrom(&all);
    EXPECT_EQ(handler->playerBuildings[0].buildingPoints, 25);
    EXPECT_EQ(handler->GetBuildingCost(BuildingType::Sworder, CharacterTeam::Player), 0);
}

TEST_F(TablesTest, AMissingCatalogueWarnsAndEmptiesTheTables) {
    BuildingsDataAll all;
    BuildingData& def = all.AddDefinition(Definition(BuildingType::Sworder, 25));
    all.buildings = {{BuildingType::Sworder, &def, nullptr}};
    // Fills the tables first, so the checks below prove that the failed load cleared them and
    // didn't just find them empty.
    handler->LoadFrom(&all);
    handler->LoadFromGameManager();  // no match controller
    EXPECT_TRUE(log.Contains("BuildingDataHandler: GameManager.BuildingsDataAll is missing."));
    EXPECT_TRUE(handler->playerBuildings.empty());
    EXPECT_EQ(handler->GetBuildingInfo(BuildingType::Sworder, CharacterTeam::Player), nullptr);
    EXPECT_EQ(handler->GetBuildingCost(BuildingType::Sworder, CharacterTeam::Player), 0);
}

TEST(BuildingCatalogueData, TheAuthoredCatalogueHasNinePlayerKindsAndFiveEnemyKinds) {
    auto all = BuildingsDataAll::LoadDefault(engine::DataDir(FORTMERGE_DATA_DIR));
    ASSERT_TRUE(all) << all.Error();
    // Sets drop duplicates, so their sizes count distinct kinds and distinct prices.
    std::set<int> playerKinds, enemyKinds, prices;
    int playerRows = 0;
    for (const BuildingTeamData& row : (*all)->buildings) {
        EXPECT_TRUE(row.playerBuilding || row.enemyBuilding) << (*all)->TypeName(row.type);
        for (CharacterTeam team : {CharacterTeam::Player, CharacterTeam::Enemy}) {
            const BuildingData* d = (*all)->GetBuildingData(row.type, team);
            // A row may have just one side; the check above only demands that it isn't empty on
            // both.
            if (!d) continue;
            EXPECT_EQ(d->team, team);
            EXPECT_EQ(d->type, row.type) << d->id;
            // An assert, not an expect, because the next line dereferences the troop.
            ASSERT_NE(d->spawnedItem, nullptr) << d->id;
            EXPECT_EQ(d->spawnedItem->CharacterTeam, team) << d->id;
            // One picture for each of the levels 1 to 10.
            EXPECT_EQ(d->buildingSprites.size(), 10u) << d->id;
            EXPECT_NE(d->allowedDirections, GridDirection::None) << d->id;
            EXPECT_GT(d->buildingCost, 0) << d->id;
            if (team == CharacterTeam::Player) {
                playerKinds.insert(static_cast<int>(row.type));
                prices.insert(d->buildingCost);
                // Counted per row, while prices holds distinct values. Two kinds at the same price
                // make the set smaller than this count, and so does a type listed twice, since
                // both rows look up the same definition.
                ++playerRows;
            } else {
                enemyKinds.insert(static_cast<int>(row.type));
            }
        }
    }
    // Lower bounds, so the data can gain kinds without breaking the test.
    EXPECT_GE(playerKinds.size(), 9u);
    EXPECT_GE(enemyKinds.size(), 5u);
    EXPECT_EQ(prices.size(), static_cast<size_t>(playerRows)) << "every player kind has its price";
    // The two kinds the game always knew keep their stored values.
    EXPECT_EQ((*all)->TypeName(BuildingType::Sworder), "Sworder");
    EXPECT_EQ((*all)->TypeName(BuildingType::Archer), "Archer");
    const BuildingData* sworder =
        (*all)->GetBuildingData(BuildingType::Sworder, CharacterTeam::Player);
    EXPECT_EQ(sworder->GetBuildingSprite(1), "fort_sworder_1_player");
    EXPECT_EQ(sworder->GetBuildingSprite(10), "fort_sworder_10_player");
}

TEST(BuildingCatalogueData, BadFilesNameTheFileAndTheField) {
    // Of this process alone: other builds run the same test at the same time.
    const auto root = std::filesystem::temp_directory_path() /
                      ("fortmerge_buildings_test_" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an earlier run may still be here.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "buildings" / "defs");
    std::filesystem::create_directories(root / "troops");
    // Definitions are referred to by file name without extension: this one is "t", and defs/d.json
    // below is "d".
    std::ofstream(root / "troops" / "t.json") << "{}";
    auto write = [&](const char* file, const char* text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader opens the file. Opening it again truncates the old content.
        std::ofstream(root / "buildings" / file) << text;
    };
    // The first three cases fail in the definition, so an empty catalogue is enough. The last
    // three need a valid definition and fail in the row that refers to it. The sixth also shows
    // that a definition without a team belongs to the player.
    const struct {
        const char* def;
        const char* catalogue;
        const char* error;
    } cases[] = {
        {R"({"type": "Sworder", "spawnedItem": "nope"})", R"({"buildings": []})",
         "buildings/defs/d.json: spawnedItem: no troop definition \"nope\""},
        {R"({"type": "Wiz ard"})", R"({"buildings": []})",
         "buildings/defs/d.json: type: \"Wiz ard\" is not a type name (a letter, then letters, "
         "digits or _, at most 40 characters)"},
        {R"({"type": "Sworder", "allowedDirections": ["Up", "Sideways"]})", R"({"buildings": []})",
         "buildings/defs/d.json: allowedDirections[1]: unknown direction \"Sideways\" (allowed: "
         "None, Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft, All)"},
        {R"({"type": "Sworder"})",
         R"({"buildings": [{"type": "Sworder", "playerBuilding": "other"}]})",
         "buildings/catalogue.json: buildings[0].playerBuilding: no building definition \"other\""},
        {R"({"type": "Sworder"})", R"({"buildings": [{"type": "Archer", "playerBuilding": "d"}]})",
         "buildings/catalogue.json: buildings[0].playerBuilding: \"d\" is of type \"Sworder\", "
         "the row is of type \"Archer\""},
        {R"({"type": "Sworder"})", R"({"buildings": [{"type": "Sworder", "enemyBuilding": "d"}]})",
         "buildings/catalogue.json: buildings[0].enemyBuilding: \"d\" is of the other team "
         "(Player)"},
    };
    for (const auto& c : cases) {
        write("defs/d.json", c.def);
        write("catalogue.json", c.catalogue);
        auto r = BuildingsDataAll::LoadDefault(engine::DataDir(root));
        // Error() is only meaningful on a failed result, so stop here if the load succeeded.
        ASSERT_FALSE(r) << c.def;
        EXPECT_EQ(r.Error(), c.error);
    }
    // The counterpart to the failures: the troop reference resolves, and the directions may be
    // given as a number in place of a list of names.
    write("defs/d.json", R"({"type": "Sworder", "allowedDirections": 255, "spawnedItem": "t"})");
    write("catalogue.json", R"({"buildings": [{"type": "Sworder", "playerBuilding": "d"}]})");
    auto ok = BuildingsDataAll::LoadDefault(engine::DataDir(root));
    ASSERT_TRUE(ok) << ok.Error();
    EXPECT_EQ(
        (*ok)->GetBuildingData(BuildingType::Sworder, CharacterTeam::Player)->allowedDirections,
        GridDirection::All);
    std::filesystem::remove_all(root);
}

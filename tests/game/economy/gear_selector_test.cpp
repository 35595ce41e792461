/*
 * Checks how the shop chooses the buildings it offers: the price sort, the weighted draw, the
 * memory of the previous roll, fixed rolls queued ahead, and the choice of a free grid cell. A
 * roll takes a queued override if there is one; otherwise it draws from the player sides of the
 * catalogue, avoids the last selection and sorts by cost. The selector holds only a pointer to the
 * catalogue, so tests fill it, connect it with Use() and rebuild the candidate list if they add
 * buildings later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/content/building_data.h"
#include "game/economy/gear_selector_manager.h"
#include "game/match/game_manager.h"

using namespace game;

namespace {

// A catalogue of player definitions named by id, with their costs and rarities.
struct Catalogue {
    BuildingsDataAll all;
    std::vector<const BuildingData*> defs;

    // The type defaults to the same one for each entry, so several definitions may share it. Rolls
    // still treat them as separate buildings, because candidates are told apart by definition.
    const BuildingData* Add(const std::string& id, int cost, int rarity = 1,
                            BuildingType type = BuildingType::Sworder) {
        BuildingData d;
        d.id = id;
        d.type = type;
        d.buildingCost = cost;
        d.rarity = rarity;
        const BuildingData* def = &all.AddDefinition(d);
        all.buildings.push_back({type, def, nullptr});
        defs.push_back(def);
        return def;
    }
};

// Null entries become "-", so a gap in a roll shows up in the comparison.
std::vector<std::string> Ids(const GearSelectorManager::BuildingList& list) {
    std::vector<std::string> out;
    for (const BuildingData* b : list)
        out.push_back(b ? b->id : "-");
    return out;
}

class GearSelectorTest : public ::testing::Test {
  protected:
    engine::LogCapture log;
    engine::Runtime rt;
    engine::Scene* scene = nullptr;
    Catalogue cat;
    GearSelectorManager* selector = nullptr;

    void SetUp() override {
        // A fixed seed makes the frequency checks below give the same counts on each run.
        engine::Random::Seed(77);
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
        selector = scene->CreateObject("Roll")->AddComponent<GearSelectorManager>();
    }
    // Kept out of SetUp so that a test can run with no catalogue.
    void Use() { selector->buildingsDataAll = &cat.all; }
};

}  // namespace

TEST(GearRollOrder, EqualCostsKeepTheirFixedSwapOrder) {
    BuildingData a, b, c;
    a.id = "A";
    a.buildingCost = 5;
    b.id = "B";
    b.buildingCost = 5;
    c.id = "C";
    c.buildingCost = 3;
    GearSelectorManager::BuildingList list{&a, &b, &c};
    GearSelectorManager::SortByCost(list);
    // The sort isn't stable. Swapping the cheapest, C, with A at the front leaves B ahead of A,
    // although A came first at the same cost. The pair below starts as B, A and isn't touched,
    // since equal costs cause no swap.
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"C", "B", "A"}));

    GearSelectorManager::BuildingList two{&b, &a};
    GearSelectorManager::SortByCost(two);
    EXPECT_EQ(Ids(two), (std::vector<std::string>{"B", "A"}));
    GearSelectorManager::BuildingList down{&a, &c};
    GearSelectorManager::SortByCost(down);
    EXPECT_EQ(Ids(down), (std::vector<std::string>{"C", "A"}));
}

TEST_F(GearSelectorTest, TwoTypesAreOfferedTogetherEveryRollCheapestFirst) {
    cat.Add("sworder", 10);
    cat.Add("archer", 15);
    Use();
    // With only two candidates the no-repeat rule has nothing else to offer, so it gives way and
    // both return on each of the 50 rolls.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Ids(selector->GetAvailableBuildingSet(100)),
                  (std::vector<std::string>{"sworder", "archer"}));
}

TEST_F(GearSelectorTest, ThePreviousRollIsNeverRepeatedWhileOthersAreLeft) {
    cat.Add("A", 10);
    cat.Add("B", 12);
    cat.Add("C", 14);
    Use();
    // Two of three buildings were just shown. The roll shrinks to the one left and isn't padded
    // with repeats.
    selector->lastRollSelections = {cat.defs[0], cat.defs[1]};
    EXPECT_EQ(Ids(selector->GetAvailableBuildingSet(0)), (std::vector<std::string>{"C"}));

    // Six buildings: every roll is three new ones.
    for (const char* id : {"D", "E", "F"})
        cat.Add(id, 10);
    // The candidate list was built from three entries, so it has to be rebuilt to include the new
    // ones.
    selector->DefineAllBuildings();
    auto previous = selector->GetAvailableBuildingSet(0);
    // Six buildings less the previous three leave exactly three, so the rolls alternate between
    // two sets with nothing in common.
    for (int i = 0; i < 100; ++i) {
        auto roll = selector->GetAvailableBuildingSet(0);
        ASSERT_EQ(roll.size(), 3u);
        for (const BuildingData* b : roll)
            EXPECT_EQ(std::count(previous.begin(), previous.end(), b), 0) << b->id;
        // A set of the same size as the roll shows that no building was drawn twice.
        EXPECT_EQ(std::set<const BuildingData*>(roll.begin(), roll.end()).size(), 3u);
        previous = roll;
    }
}

TEST_F(GearSelectorTest, WeightFavoursCheapAndRareAndIgnoresZeroRarity) {
    const BuildingData* cheap = cat.Add("cheap", 10);
    const BuildingData* dear = cat.Add("dear", 20);
    // At a price of 1 it would win nearly every draw, but the weight is rarity divided by cost, so
    // rarity 0 makes it 0.
    const BuildingData* never = cat.Add("never", 1, 0);
    int cheapPicks = 0;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const BuildingData* pick = GearSelectorManager::WeightedPick({never, cheap, dear}, 0);
        ASSERT_NE(pick, never);
        cheapPicks += pick == cheap;
    }
    // Weights 0.1 and 0.05: two picks in three.
    EXPECT_NEAR(static_cast<double>(cheapPicks) / n, 2.0 / 3.0, 0.03);

    // Rarity 3 at twice the price outweighs rarity 1.
    const BuildingData* rare = cat.Add("rare", 20, 3);
    int rarePicks = 0;
    for (int i = 0; i < n; ++i)
        rarePicks += GearSelectorManager::WeightedPick({cheap, rare}, 0) == rare;
    // 3 / 20 = 0.15 against 1 / 10 = 0.1, so the rare one is expected in 0.15 / 0.25 = 0.6 of the
    // draws.
    EXPECT_NEAR(static_cast<double>(rarePicks) / n, 0.6, 0.03);
}

TEST_F(GearSelectorTest, WeightlessCandidatesFallBackToAUniformDraw) {
    const BuildingData* a = cat.Add("a", 10, 0);
    const BuildingData* b = cat.Add("b", 10, 0);
    std::set<const BuildingData*> seen;
    // With no weight to go by, each non-null candidate is equally likely, and 100 draws are ample
    // to see both. The null entry must not turn up in the set.
    for (int i = 0; i < 100; ++i)
        seen.insert(GearSelectorManager::WeightedPick({nullptr, a, b}, 0));
    EXPECT_EQ(seen, (std::set<const BuildingData*>{a, b}));
    EXPECT_EQ(GearSelectorManager::WeightedPick({}, 0), nullptr);
    EXPECT_EQ(GearSelectorManager::WeightedPick({nullptr}, 0), nullptr);
}

TEST_F(GearSelectorTest, QueuedRollsComeBackAsTheyAreOnce) {
    const BuildingData* a = cat.Add("A", 30);
    const BuildingData* b = cat.Add("B", 10);
    const BuildingData* c = cat.Add("C", 20);
    Use();
    selector->lastRollSelections = {b};
    // Four entries, unsorted and with a gap. The roll returns the first three in the order given,
    // keeps the gap and drops B.
    selector->QueueOverrideRoll({a, nullptr, c, b});
    selector->QueueOverrideRoll({});  // ignored
    EXPECT_EQ(selector->overrideRollQueue.size(), 1u);

    EXPECT_EQ(Ids(selector->GetAvailableBuildingSet(0)), (std::vector<std::string>{"A", "-", "C"}));
    EXPECT_TRUE(selector->LastReturnedRollWasOverride());
    // The fixed roll leaves the no-repeat memory alone.
    EXPECT_EQ(selector->lastRollSelections, (GearSelectorManager::BuildingList{b}));

    // The memory still holds B from before the override, so the normal roll leaves it out and
    // sorts the others by cost, 20 before 30.
    EXPECT_EQ(Ids(selector->GetAvailableBuildingSet(0)), (std::vector<std::string>{"C", "A"}));
    EXPECT_FALSE(selector->LastReturnedRollWasOverride());

    selector->QueueOverrideRoll({a});
    selector->ClearOverrideRolls();
    // Starts filled to show that a failed dequeue also clears the output list.
    GearSelectorManager::BuildingList out{a};
    EXPECT_FALSE(selector->TryDequeueOverrideRoll(out));
    EXPECT_TRUE(out.empty());
}

TEST_F(GearSelectorTest, TheRollOffersOnlyThePlayerSidesOfItsCatalogue) {
    BuildingData enemy;
    enemy.id = "enemy";
    const BuildingData* enemyDef = &cat.all.AddDefinition(enemy);
    // A row with only an enemy side: the lookup by type gives null for it, and it adds no null
    // entry to the candidates.
    cat.all.buildings.push_back({BuildingType::Archer, nullptr, enemyDef});
    cat.Add("sworder", 10, 1, BuildingType::Sworder);
    selector->buildingsDataAll = &cat.all;

    // DefineAllBuildings isn't called here; the lookup fills the candidate list itself.
    EXPECT_EQ(selector->GetBuildingByType(BuildingType::Sworder), cat.defs[0]);
    EXPECT_EQ(selector->GetBuildingByType(BuildingType::Archer), nullptr);
    EXPECT_EQ(selector->availableBuildings.size(), 1u);
}

TEST_F(GearSelectorTest, WithoutACatalogueEveryRollIsEmptyAndSaysSo) {
    // The catalogue pointer is still null, which has to end in an empty roll and two log lines,
    // not a crash.
    EXPECT_TRUE(selector->GetAvailableBuildingSet(50).empty());
    EXPECT_TRUE(log.Contains("BuildingsDataAll reference missing."));
    EXPECT_TRUE(log.Contains("No building data defined in GearSelectorManager."));
}

TEST_F(GearSelectorTest, SpawnCellsAreTheFreeUnlockedActiveCellsOfTheGrid) {
    engine::GameObject* gridObject = scene->CreateObject("Grid");
    auto* grid = gridObject->AddComponent<GridParent>();
    std::vector<GridHolder*> cells;
    for (int i = 0; i < 6; ++i) {
        // Cells are created as children of the grid as well as listed in it, because the fallback
        // search further down walks the hierarchy.
        auto* cell = scene->CreateObject("Cell" + std::to_string(i), &gridObject->transform())
                         ->AddComponent<GridHolder>();
        cells.push_back(cell);
        grid->gridHolders.emplace_back(cell);
    }
    // Cells 1 to 4 each break a single condition, so each one tests its own rule. Only 0 and 5
    // remain.
    cells[1]->isLocked = true;
    cells[2]->isFilled = true;
    cells[3]->isOptionCardHolder = true;
    cells[4]->gameObject().SetActive(false);
    grid->gridHolders.emplace_back(cells[0]);  // listed twice, offered once

    selector->spawnGrid = grid;
    // The switch for spawning in the grid comes first: while it is off, even free cells aren't
    // offered.
    EXPECT_TRUE(selector->CollectAvailableSpawnGridHolders().empty());  // mode off
    selector->isSpawnInTheGrid = true;
    EXPECT_EQ(selector->CollectAvailableSpawnGridHolders(),
              (std::vector<GridHolder*>{cells[0], cells[5]}));
    GridHolder* picked = nullptr;
    ASSERT_TRUE(selector->TryGetRandomUnlockedSpawnGridHolder(picked));
    EXPECT_TRUE(picked == cells[0] || picked == cells[5]);

    // Without a listed cell the grid's descendants are searched, inactive ones included.
    grid->gridHolders.clear();
    // The search reaches inactive cell 4 as well, but the same conditions apply to what it finds,
    // so the answer is unchanged.
    EXPECT_EQ(selector->CollectAvailableSpawnGridHolders(),
              (std::vector<GridHolder*>{cells[0], cells[5]}));
    cells[0]->isLocked = true;
    cells[5]->isLocked = true;
    EXPECT_FALSE(selector->HasAvailableUnlockedSpawnGridHolder());
    // On failure the output is set to null, so the cell picked earlier can't be used by mistake.
    EXPECT_FALSE(selector->TryGetRandomUnlockedSpawnGridHolder(picked));
    EXPECT_EQ(picked, nullptr);
}

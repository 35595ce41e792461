/*
 * Drives the enemy's card builder through whole matches and checks what it buys, merges and leaves
 * alone as frames pass. Prices, budget and grid size are read while the match is built, so tests
 * set them before BuildMatch or BuildIdle. Tests that need a known layout build with the loop off,
 * deal cards through the debug dealer and then enable the loop, which takes its first action
 * inside that call. The results are read back from the enemy grid's cells, the remaining build
 * points, the card pool and the log.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/board/board_debug_dealer.h"
#include "game/economy/building_loader.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "shop_fixture.h"

using namespace game;
using game::testing::EconomyMatch;

namespace {

class EnemyAiTest : public EconomyMatch {
  protected:
    std::shared_ptr<BuildingsDataAll> catalogue;
    BoardDebugDealer* dealer = nullptr;

    // The base SetUp loads the content that KeepCatalogueRows then cuts down, so it has to run
    // first. BuildMatch reads enemyBuilds and switches the builder off when it is false.
    void SetUp() override {
        EconomyMatch::SetUp();
        enemyBuilds = true;
        KeepCatalogueRows(2);
    }

    EnemyAIGridController* ai() const { return eco.enemyBuilder; }

    // The data set's first two rows (a sworder and an archer) with other enemy prices.
    void SetEnemyPrices(int sworder, int archer) {
        KeepCatalogueRows(2);
        const std::shared_ptr<const BuildingsDataAll> base = content->buildings;
        catalogue = std::make_shared<BuildingsDataAll>();
        // The handle points at the troops but shares ownership of the whole base catalogue. The
        // new rows still use player definitions that base keeps alive, so they would dangle once
        // content->buildings is replaced if only the troops were held.
        catalogue->SetTroops(std::shared_ptr<const TroopCatalogue>(base, base->troops()));
        for (const BuildingTeamData& row : base->buildings) {
            // Copied before the price changes, because the original is const and shared with the
            // base catalogue. Both kept rows need an enemy side, as the pointer is dereferenced
            // unchecked.
            BuildingData enemy = *row.enemyBuilding;
            enemy.buildingCost = row.type == BuildingType::Sworder ? sworder : archer;
            catalogue->buildings.push_back(
                {row.type, row.playerBuilding, &catalogue->AddDefinition(enemy)});
        }
        content->buildings = catalogue;
    }
    // Call it before the match is built, since the board takes its cells from this layout.
    void EnemyGrid(int columns, int rows) {
        content->layout.enemy.columns = columns;
        content->layout.enemy.rows = rows;
    }
    // Built idle, so a test can lay cards out before the builder acts.
    void BuildIdle() {
        enemyBuilds = false;
        BuildMatch();
        dealer = scene->CreateObject("Dealer")->AddComponent<BoardDebugDealer>();
        // A raw pointer into the content, so content->buildings must not be replaced after this.
        dealer->buildings = content->buildings.get();
    }
    FortInstance* Put(int cell, BuildingType type, int level) {
        return dealer->PutCard(*EnemyCell(cell), type, level, true, CharacterTeam::Enemy);
    }
    // Lists cards in cell order. A dead card still attached to its cell is included.
    std::vector<FortInstance*> EnemyCards() const {
        std::vector<FortInstance*> out;
        for (const auto& ref : board.enemyGrid->gridHolders)
            if (FortInstance* c = ref->AttachedCard.Get()) out.push_back(c);
        return out;
    }
    // A multiset keeps repeated levels and ignores cell order, so a check doesn't depend on which
    // card of a merged pair survived.
    std::multiset<int> Levels() const {
        std::multiset<int> out;
        for (FortInstance* c : EnemyCards())
            out.insert(c->cardLevel);
        return out;
    }
};

}  // namespace

TEST_F(EnemyAiTest, ABudgetOf25WithPrices10And30BuysTwiceThenIdles) {
    // 25 - 10 = 15, then 15 - 10 = 5. Five points buy nothing more, and the archer at 30 was out
    // of reach from the start.
    gameData.defaultCoins = 25;
    SetEnemyPrices(10, 30);
    BuildMatch();
    StepSeconds(2.0);
    const std::vector<FortInstance*> cards = EnemyCards();
    ASSERT_EQ(cards.size(), 2u);
    for (FortInstance* c : cards) {
        EXPECT_EQ(c->buildingData->type, BuildingType::Sworder);
        EXPECT_EQ(c->characterTeam, CharacterTeam::Enemy);
        EXPECT_EQ(c->cardLevel, 1);  // cells are free: no merging
        EXPECT_TRUE(troops->Contains(c, CharacterTeam::Enemy));
    }
    EXPECT_EQ(ai()->EnemyBuildPoints(), 5);
    // The match stops before the cell's name, so the test doesn't fix which free cell is chosen.
    EXPECT_TRUE(
        log.ContainsSubstring("[EnemyAIGridController] Placed 'Sworder' for 10 points on "));
    EXPECT_TRUE(log.ContainsSubstring("(remaining=5)."));
}

TEST_F(EnemyAiTest, EveryArrangingPhaseRefillsTheBudgetWithoutCarryingOver) {
    gameData.defaultCoins = 25;
    SetEnemyPrices(10, 30);
    BuildMatch();
    StepSeconds(1.0);
    ASSERT_EQ(EnemyCards().size(), 2u);
    gm->OnPowerupsMenuOpened();
    // Raises the leftover 5 to 45. With a carry-over the next phase would start at 70; instead it
    // starts at 25, buys at once for 10 and shows 15.
    ai()->AddEnemyBuildPoints(40);
    EXPECT_EQ(ai()->EnemyBuildPoints(), 45);
    StepSeconds(1.0);
    EXPECT_EQ(EnemyCards().size(), 2u);            // no building outside arranging and combat
    gm->SwitchGameState(GameState::CardsArrange);  // 25 again, and the first buy at once
    EXPECT_EQ(ai()->EnemyBuildPoints(), 15);
    StepSeconds(1.0);
    EXPECT_EQ(EnemyCards().size(), 4u);
    EXPECT_EQ(ai()->EnemyBuildPoints(), 5);
}

TEST_F(EnemyAiTest, AFullGridMergesTheOnlyEqualPairThenBuysIntoTheFreedCell) {
    // Exactly one sworder's price, so the freed cell can be filled once and later merges can't be
    // followed by another buy.
    gameData.defaultCoins = 10;
    SetEnemyPrices(10, 30);
    EnemyGrid(2, 2);
    BuildIdle();
    FortInstance* one = Put(0, BuildingType::Sworder, 1);
    FortInstance* two = Put(1, BuildingType::Archer, 2);
    FortInstance* three = Put(2, BuildingType::Sworder, 3);
    FortInstance* other = Put(3, BuildingType::Archer, 1);
    ASSERT_TRUE(one && two && three && other);
    // The first action runs as the loop starts: the two level-1 cards merge, the others stay.
    ai()->SetBuildProcessingEnabled(true);
    EXPECT_EQ(EnemyCell(1)->AttachedCard.Get(), two);
    EXPECT_EQ(EnemyCell(2)->AttachedCard.Get(), three);
    const bool firstSurvived = EnemyCell(0)->AttachedCard.Get() == one;
    // Either card of the pair may survive, so the test asks that exactly one of the two cells
    // still holds its own card.
    EXPECT_NE(firstSurvived, EnemyCell(3)->AttachedCard.Get() == other);
    EXPECT_EQ(EnemyCards().size(), 3u);
    StepSeconds(0.15);
    // The freed cell got a new card for the whole budget; the level-1 survivor rises to 2 once
    // its hammer is done (0.2 s after the merge).
    EXPECT_EQ(EnemyCards().size(), 4u);
    EXPECT_EQ(ai()->EnemyBuildPoints(), 0);
    // Together with the step above this makes 0.22 s since the merge, just past the 0.2 s hammer.
    // The levels are then the new 1, the risen 2 and the untouched 2 and 3.
    StepSeconds(0.07);
    EXPECT_EQ(Levels(), (std::multiset<int>{1, 2, 2, 3}));
    // The two level-2 cards merge too; nothing is affordable for the free cell that leaves.
    StepSeconds(1.5);
    // The level-3 pair stays apart: a cell is free now, and merging waits for a full grid.
    EXPECT_EQ(Levels(), (std::multiset<int>{1, 3, 3}));
}

TEST_F(EnemyAiTest, CardsOfEqualLevelMergeWhateverTheirTypeAndTheSurvivorKeepsItsOwn) {
    // No points, so the cell freed by the merge stays empty and one card remains to inspect.
    gameData.defaultCoins = 0;
    EnemyGrid(1, 2);
    BuildIdle();
    FortInstance* archer = Put(0, BuildingType::Archer, 1);
    FortInstance* sworder = Put(1, BuildingType::Sworder, 1);
    // Taken after both cards are dealt, so the difference of one is exactly the consumed card
    // going back to the pool.
    const int idle = IdleCards();
    ai()->SetBuildProcessingEnabled(true);
    StepSeconds(0.5);
    const std::vector<FortInstance*> cards = EnemyCards();
    ASSERT_EQ(cards.size(), 1u);
    FortInstance* survivor = cards[0];
    EXPECT_EQ(survivor->cardLevel, 2);
    EXPECT_EQ(survivor->buildingData->type,
              survivor == archer ? BuildingType::Archer : BuildingType::Sworder);
    FortInstance* consumed = survivor == archer ? sworder : archer;
    EXPECT_FALSE(consumed->gameObject().activeSelf());
    EXPECT_EQ(IdleCards(), idle + 1);
}

TEST_F(EnemyAiTest, ActionsAreACooldownAndAFrameApart) {
    // Far more than the run can spend at 10 a card, so only the cooldown limits the pace.
    gameData.defaultCoins = 1000;
    SetEnemyPrices(10, 10);
    BuildMatch();
    std::vector<uint64_t> frames;
    size_t seen = EnemyCards().size();
    // The first buy may already have happened in the step that BuildMatch runs.
    if (seen) frames.push_back(rt.time.frameCount());
    // The cap of 120 frames makes a stalled builder fail the count below and not hang the test.
    for (int i = 0; i < 120 && frames.size() < 6; ++i) {
        rt.Step();
        if (EnemyCards().size() != seen) {
            seen = EnemyCards().size();
            frames.push_back(rt.time.frameCount());
        }
    }
    ASSERT_GE(frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i] - frames[i - 1], 7u);  // 0.1 s is 6 frames, plus one
        EXPECT_LE(frames[i] - frames[i - 1], 8u);
    }
}

TEST_F(EnemyAiTest, ADeadCardsCellIsFreeAndTheDeadCardIsNeverMerged) {
    gameData.defaultCoins = 10;
    SetEnemyPrices(10, 30);
    EnemyGrid(1, 2);
    BuildIdle();
    FortInstance* dead = Put(0, BuildingType::Sworder, 1);
    FortInstance* live = Put(1, BuildingType::Sworder, 1);
    AddCombatant(CharacterTeam::Player);
    rt.Step();
    dead->CharacterDied(true);
    // Death alone doesn't detach the card; clearing the cell is the builder's job.
    ASSERT_EQ(EnemyCell(0)->AttachedCard.Get(), dead);
    // The dead card goes back to the pool (and may come straight out again) and a live card is
    // bought onto its cell.
    ai()->SetBuildProcessingEnabled(true);
    FortInstance* bought = EnemyCell(0)->AttachedCard.Get();
    ASSERT_NE(bought, nullptr);
    // The pool may hand the dead card's object straight back, so comparing pointers with the dead
    // card would prove nothing. Being alive is what counts.
    EXPECT_TRUE(bought->IsCharacterAlive);
    EXPECT_EQ(ai()->EnemyBuildPoints(), 0);
    // The grid is full of live cards now: they merge into one.
    StepSeconds(0.5);
    const std::vector<FortInstance*> cards = EnemyCards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0] == live || cards[0] == bought);
    EXPECT_EQ(cards[0]->cardLevel, 2);
    EXPECT_TRUE(troops->Contains(cards[0], CharacterTeam::Enemy));
}

TEST_F(EnemyAiTest, AGridThatIsNotReadyKeepsTheLoopWaitingWithAWarning) {
    BuildIdle();
    // One warning per 0.5 s of waiting, so 1.6 s covers those at 0.5, 1.0 and 1.5 and gives three.
    ai()->maxInitialGridWaitSeconds = 0.5f;
    board.enemyGrid->columns = 40;  // fewer cells than the grid claims
    log.Clear();
    ai()->SetBuildProcessingEnabled(true);
    StepSeconds(1.6);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.text ==
                    "[EnemyAIGridController] Enemy build loop is waiting for the grid/building "
                    "data systems to finish initializing.";
    EXPECT_EQ(warnings, 3);
    EXPECT_TRUE(EnemyCards().empty());
    // The loop goes on waiting after the limit; it doesn't give up.
    EXPECT_TRUE(ai()->loopRunning());
}

TEST_F(EnemyAiTest, AnEmptyEnemyTableIsLoadedOnceAndNeverResetsTheTray) {
    BuildIdle();
    // With the tray's own income off, its count stays at 7 unless something resets it.
    tray()->buildPointGenerationEnabled = false;
    tray()->InstantAddMeat(7);
    auto loads = [&] {
        int n = 0;
        for (const auto& line : log.Lines())
            n += line.text.rfind("BuildingDataHandler: Loaded", 0) == 0;
        return n;
    };
    const int before = loads();
    board.buildingTables->enemyBuildings.clear();
    ai()->SetBuildProcessingEnabled(true);
    rt.Step();
    EXPECT_EQ(loads(), before + 1);
    EXPECT_FALSE(board.buildingTables->enemyBuildings.empty());
    EXPECT_EQ(tray()->MeatCount, 7);
    // Emptied a second time to show that the loop has used up its one load and doesn't retry each
    // frame.
    board.buildingTables->enemyBuildings.clear();
    StepSeconds(0.5);
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(tray()->MeatCount, 7);
}

TEST_F(EnemyAiTest, SwitchingTheBuilderOffStopsIt) {
    gameData.defaultCoins = 100;
    BuildMatch();
    rt.Step();
    ai()->SetBuildProcessingEnabled(false);
    // Counted after the switch, so cards bought before it don't matter.
    const size_t n = EnemyCards().size();
    StepSeconds(1.0);
    EXPECT_EQ(EnemyCards().size(), n);
    EXPECT_FALSE(ai()->loopRunning());
    ai()->SetBuildProcessingEnabled(true);
    StepSeconds(1.0);
    EXPECT_GT(EnemyCards().size(), n);
}

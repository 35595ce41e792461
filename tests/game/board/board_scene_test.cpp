// The board as the match scene builds it: two grids from the layout, the coin label, the debug
// dealer, the building tables and the cells' reaction to the phases.
#include <gtest/gtest.h>

#include <filesystem>

#include "board_fixture.h"
#include "engine/ui/canvas_group.h"
#include "game/board/building_data_handler.h"

using namespace game;
using game::testing::MatchBoardTest;

namespace {

class BoardScene : public MatchBoardTest {};

// The smallest grid the parser accepts in these tests; the other fields are left out.
nlohmann::json Grid(int columns, int rows) {
    return {{"columns", columns}, {"rows", rows}};
}

}  // namespace

// Expected values come from the loaded layout and not from fixed numbers, so changing the grid
// sizes or locks in the data does not break these checks.
TEST_F(BoardScene, BothGridsFollowTheLayout) {
    const BoardLayout& l = boardContent->layout;
    for (auto [grid, gl, team] : {std::tuple{board.playerGrid, &l.player, CharacterTeam::Player},
                                  std::tuple{board.enemyGrid, &l.enemy, CharacterTeam::Enemy}}) {
        EXPECT_EQ(grid->characterTeam, team);
        EXPECT_EQ(grid->columns, gl->columns);
        EXPECT_EQ(grid->rows, gl->rows);
        // Fatal, because the loop below matches cells to lockAmounts by index and a wrong count
        // would make that meaningless.
        ASSERT_EQ(grid->gridHolders.size(), static_cast<size_t>(gl->columns * gl->rows));
        for (size_t i = 0; i < grid->gridHolders.size(); ++i) {
            GridHolder* cell = grid->gridHolders[i].Get();
            // The lock list may be shorter than the grid, and cells past its end are free. With
            // {0, 1, 2} on six cells, cells 3 to 5 would have lock 0.
            const int lock = i < gl->lockAmounts.size() ? gl->lockAmounts[i] : 0;
            EXPECT_EQ(cell->lockAmount, lock) << i;
            EXPECT_EQ(cell->isLocked, lock > 0) << i;
            EXPECT_EQ(cell->characterTeam, team);
        }
    }
    // The player's first row is free and sits below the enemy grid.
    EXPECT_LT(Player(0)->transform().position().y, Enemy(0)->transform().position().y);
    EXPECT_EQ(Enemy(0)->spriteRenderer->sprite, "cell_enemy_free");
    EXPECT_EQ(board.optionSlots.size(), l.optionSlots.size());
}

TEST_F(BoardScene, TheCoinLabelAndTheBuildingTablesAreReadyWhenTheMatchOpens) {
    EXPECT_FLOAT_EQ(coins().coins, 50.0f);  // data/game/game_data.json
    EXPECT_EQ(coins().coinsText->text, ExtensionClass::ToKMB(coins().coins));
    // Compares addresses: the tables and the dealer must share the catalogue held by the content,
    // not work on copies.
    EXPECT_EQ(board.buildingTables->catalogue, boardContent->buildings.get());
    EXPECT_EQ(board.dealer->buildings, boardContent->buildings.get());
    EXPECT_EQ(board.buildingTables->playerBuildings.size(),
              boardContent->buildings->buildings.size());
    EXPECT_TRUE(drag().shouldDrag);
}

// Each key is held for one step so that a frame sees it go down. The release of C and the press of
// V then arrive together in the second step. C puts a paid card on the first player cell, V an
// unpaid one in the first shop slot.
TEST_F(BoardScene, TheDebugKeysDealPaidCardsAndOfferUnpaidOnes) {
    input->InjectKey(engine::Key::C, true);
    rt.Step();
    input->InjectKey(engine::Key::C, false);
    input->InjectKey(engine::Key::V, true);
    rt.Step();
    input->InjectKey(engine::Key::V, false);
    rt.Step();
    FortInstance* dealt = Player(0)->AttachedCard.Get();
    ASSERT_NE(dealt, nullptr);
    EXPECT_TRUE(dealt->draggableItem->isPurchased);
    EXPECT_EQ(dealt->buildingData, Def(BuildingType::Sworder));
    FortInstance* offered = Slot(0)->AttachedCard.Get();
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(offered->draggableItem->isPurchased);
    EXPECT_EQ(offered->cardPrice, Def(BuildingType::Sworder)->buildingCost);
    // The dealer fills free cells in order and stops when there is none.
    int dealtCount = 1;
    // DealCard returns null once no cell is free, which ends the loop. The count starts at 1 for
    // the card the C key already dealt.
    while (board.dealer->DealCard(BuildingType::Archer))
        ++dealtCount;
    int free = 0;
    // Counts the unlocked cells, including the one filled first, so the final comparison shows
    // that every unlocked cell got a card and no locked one did.
    for (const auto& c : board.playerGrid->gridHolders)
        free += !c->isLocked;
    EXPECT_EQ(dealtCount, free);
}

TEST_F(BoardScene, CellOverlaysFadeOutForTheFightAndBackForArranging) {
    engine::CanvasGroup* overlay = Player(4)->canvasGroup.Get();
    ASSERT_NE(overlay, nullptr);
    Put(Enemy(0), 1, BuildingType::Sworder, true, CharacterTeam::Enemy);  // keeps the fight open
    gm().SwitchGameState(GameState::Combat);
    rt.StepSeconds(0.15);
    // Wide bounds, since this just has to catch the fade under way: after 0.15 s the overlay is
    // neither fully shown nor gone. By 0.35 s it must have reached 0 exactly.
    EXPECT_GT(overlay->alpha, 0.05f);
    EXPECT_LT(overlay->alpha, 0.95f);
    rt.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
    // The overlays already return on entering Powerups, without waiting for CardsArrange.
    gm().SwitchGameState(GameState::Powerups);
    rt.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
}

// A valid document is parsed first; then each case changes one field of a copy and compares the
// whole error text, so rewording a message in the parser means updating it here.
TEST(BoardLayoutFile, ParsesAndRejectsWithTheFieldNamed) {
    nlohmann::json ok = {{"player", Grid(2, 3)}, {"enemy", Grid(1, 1)}};
    ok["player"]["lockAmounts"] = {0, 1, 2};
    ok["optionSlots"] = {{1, 2, 0}};
    ok["dealKey"] = "F5";
    // The path is a label for messages, as the JSON is already in memory. The expected errors
    // below start with it.
    BoardLayout l = BoardLayout::Parse(engine::JsonReader(ok, "layouts/board.json"));
    EXPECT_EQ(l.player.columns, 2);
    EXPECT_EQ(l.player.rows, 3);
    EXPECT_EQ(l.player.lockAmounts, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(l.optionSlots.size(), 1u);
    EXPECT_EQ(l.dealKey, "F5");

    const struct {
        const char* pointer;
        nlohmann::json value;
        const char* error;
    } cases[] = {
        {"/player/lockAmounts",
         {0, 0, 0, 0, 0, 0, 0},
         "layouts/board.json: player.lockAmounts: has 7 entries for 6 cells"},
        {"/player/lockAmounts",
         {0, -1},
         "layouts/board.json: player.lockAmounts: must not be negative, got -1"},
        {"/enemy/columns", 0, "layouts/board.json: enemy.columns: 0 is out of range [1, 64]"},
        {"/player/colums", 2,
         "layouts/board.json: player.colums: unknown field (did you mean \"columns\"?)"},
        {"/dealKey", "Hyper", "layouts/board.json: dealKey: unknown key \"Hyper\""},
        {"/cellSize", {0, 1}, "layouts/board.json: cellSize: must be positive"},
    };
    for (const auto& c : cases) {
        nlohmann::json bad = ok;
        // Assigning through a JSON pointer replaces an existing field or adds a missing one. That
        // is how the misspelled "colums" and the cellSize absent from the valid document get in.
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            BoardLayout::Parse(engine::JsonReader(bad, "layouts/board.json"));
            // Reached when Parse accepts the bad value. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.pointer << " accepted";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// data/board.json here is the built-in layout written out, ready to be authored as
// layouts/board.json: both must describe the same board.
TEST(BoardLayoutFile, TheWrittenOutLayoutMatchesTheBuiltInOne) {
    // Finds the data next to this source file through __FILE__, so the source tree must still be
    // at its build-time path when the test runs.
    engine::DataDir here(std::filesystem::path(__FILE__).parent_path());
    auto file = here.Load("data/board.json", BoardLayout::Parse);
    ASSERT_TRUE(file) << file.Error();
    const BoardLayout& a = *file;
    const BoardLayout b = BoardLayout::BuiltIn();
    // Compares field by field so that a failure points at the one that differs. Numbers must match
    // exactly, and a field newly added to the layout is not covered until it is listed here.
    for (auto [x, y] : {std::pair{&a.player, &b.player}, std::pair{&a.enemy, &b.enemy}}) {
        EXPECT_EQ(x->position, y->position);
        EXPECT_EQ(x->columns, y->columns);
        EXPECT_EQ(x->rows, y->rows);
        EXPECT_EQ(x->xGap, y->xGap);
        EXPECT_EQ(x->yGap, y->yGap);
        EXPECT_EQ(x->lockAmounts, y->lockAmounts);
        EXPECT_EQ(x->freeSprite, y->freeSprite);
    }
    EXPECT_EQ(a.cellSize, b.cellSize);
    EXPECT_EQ(a.cardSize, b.cardSize);
    EXPECT_EQ(a.optionSlots, b.optionSlots);
    EXPECT_EQ(a.coinLabelPosition, b.coinLabelPosition);
}

// The grid model on its own: column-major cells and their neighbours, cell start, occupancy
// events, batched lock reductions, sparkle flights and merge previews.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "game/board/board_builder.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/ux_manager.h"

using namespace game;

namespace {

class GridModel : public ::testing::Test {
  protected:
    engine::LogCapture log;
    engine::Runtime rt;
    engine::Scene* scene = nullptr;
    BoardLayout layout;
    GridParent* grid = nullptr;

    void SetUp() override {
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
        layout.cellSize = {1, 1};
    }

    // columns x rows, lock numbers by index; started (every cell initialised).
    void Build(int columns, int rows, std::vector<int> locks = {}) {
        BoardGridLayout g;
        g.columns = columns;
        g.rows = rows;
        g.xGap = g.yGap = 1.2f;
        g.lockAmounts = std::move(locks);
        grid = BuildGrid(*scene, *scene->CreateObject("Root")->transform().root(), g,
                         CharacterTeam::Player, layout, "Grid");
        // This frame starts the cells, which turns the lock numbers into their locked or open
        // state; before it that state is not ready to be checked.
        rt.Step();
    }
    GridHolder* Cell(int i) { return grid->gridHolders[static_cast<size_t>(i)].Get(); }
    // Returns -1 for a holder outside the grid, and so also for a missing neighbour, which makes a
    // failed check readable.
    int Index(const GridHolder* h) {
        for (size_t i = 0; i < grid->gridHolders.size(); ++i)
            if (grid->gridHolders[i].Get() == h) return static_cast<int>(i);
        return -1;
    }
    FortInstance* Card(CharacterTeam team = CharacterTeam::Player) {
        auto* c = scene->CreateObject("Card")->AddComponent<FortInstance>();
        c->characterTeam = team;
        return c;
    }
    UXmanager* Sparkles(int n) {
        auto* ux = scene->CreateObject("UX")->AddComponent<UXmanager>();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* fx = scene->CreateObject("Sparkle");
            auto* ps = fx->AddComponent<engine::ParticleSystem>();
            ps->playOnAwake = false;
            fx->SetActive(false);
            ux->SparkleParticles.emplace_back(ps);
        }
        return ux;
    }
};

}  // namespace

TEST_F(GridModel, CellsAreColumnMajorWithEightNeighbours) {
    Build(3, 4);
    ASSERT_EQ(grid->gridHolders.size(), 12u);
    // Index = column * rows + row, here 1 * 4 + 1 = 5. Up and Down change the column, a stride of
    // 4 (9 and 1), while Right and Left change the row, a stride of 1 (6 and 4). Diagonals combine
    // both strides: UpRight is 5 + 4 + 1 = 10.
    GridHolder* c = Cell(5);  // column 1, row 1
    EXPECT_EQ(grid->GetHolder(1, 1), c);
    EXPECT_EQ(Index(c->Up.Get()), 9);
    EXPECT_EQ(Index(c->Down.Get()), 1);
    EXPECT_EQ(Index(c->Right.Get()), 6);
    EXPECT_EQ(Index(c->Left.Get()), 4);
    EXPECT_EQ(Index(c->UpRight.Get()), 10);
    EXPECT_EQ(Index(c->UpLeft.Get()), 8);
    EXPECT_EQ(Index(c->DownRight.Get()), 2);
    EXPECT_EQ(Index(c->DownLeft.Get()), 0);
    for (int i = 0; i < 4; ++i) {  // column 0
        EXPECT_FALSE(Cell(i)->Down) << i;
        EXPECT_FALSE(Cell(i)->DownLeft) << i;
        EXPECT_FALSE(Cell(i)->DownRight) << i;
    }
    EXPECT_FALSE(Cell(11)->Up);
    EXPECT_FALSE(Cell(11)->Right);
    EXPECT_FALSE(Cell(0)->Left);
    // One step outside each edge: valid columns are 0 to 2 and valid rows 0 to 3. Without a range
    // check, (0, 4) would compute index 4, which is a real cell of column 1.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 4}, std::pair{0, -1}})
        EXPECT_EQ(grid->GetHolder(x, y), nullptr) << x << "," << y;
    EXPECT_EQ(Cell(7)->ParentGrid(), grid);
    EXPECT_TRUE(grid->runtimeGenerationInitialized);
    // On screen (arranged with as many cells per row as the grid has rows): Right is the next
    // cell of the row, Up the cell above.
    EXPECT_NEAR(c->Right->transform().position().x - c->transform().position().x, 1.2f, 1e-5f);
    EXPECT_NEAR(c->Up->transform().position().y - c->transform().position().y, 1.2f, 1e-5f);
}

TEST_F(GridModel, AuthoringWarnsAboutMissingOrMiscountedCells) {
    auto* empty = scene->CreateObject("Empty")->AddComponent<GridParent>();
    empty->AssignNeighbors();
    EXPECT_TRUE(log.Contains("[Grid] No grid holders found to assign neighbors."));
    Build(2, 2);
    grid->columns = 3;
    grid->AssignNeighbors();
    EXPECT_TRUE(
        log.Contains("[Grid] Holder count (4) does not match expected size (3 cols × 2 rows = 6). "
                     "Neighbour assignment may be wrong."));
    // Inactive cells are collected too.
    Cell(1)->gameObject().SetActive(false);
    // Leaving the hidden cell out would drop the count to 3 and shift the indices of the cells
    // after it.
    grid->FetchHolders();
    EXPECT_EQ(grid->gridHolders.size(), 4u);
}

TEST_F(GridModel, CellsStartLockedOrFreeFromTheirLockNumbers) {
    // A positive number locks the cell. The negative one is set to 0, so -4 and 0 both end as open
    // cells.
    Build(1, 3, {2, -4, 0});
    EXPECT_TRUE(Cell(0)->isLocked);
    EXPECT_TRUE(Cell(0)->lockObject->activeSelf());
    EXPECT_EQ(Cell(0)->lockAmountText->text, "2");
    EXPECT_FALSE(Cell(0)->holderCollider->enabled());
    EXPECT_EQ(Cell(0)->spriteRenderer->sprite, "cell_locked");
    for (int i : {1, 2}) {
        EXPECT_FALSE(Cell(i)->isLocked) << i;
        EXPECT_EQ(Cell(i)->lockAmount, 0) << i;
        EXPECT_FALSE(Cell(i)->lockObject->activeSelf()) << i;
        EXPECT_TRUE(Cell(i)->holderCollider->enabled()) << i;
    }
}

TEST_F(GridModel, ReductionsArrivingWithinASecondCommitTogether) {
    Build(1, 2, {2, 0});
    GridHolder* c = Cell(0);
    // The first reduction starts the one-second wait and the second, at 0.5 s, joins it without
    // restarting it. At 0.95 s the cell still has its 2; by 1.05 s both reductions have been taken
    // off together.
    c->ReduceLockValue(1);
    EXPECT_TRUE(c->hammarObj->activeSelf());
    rt.StepSeconds(0.5);
    c->ReduceLockValue(1);
    EXPECT_EQ(c->pendingLockReduction, 2);
    rt.StepSeconds(0.45);
    EXPECT_TRUE(c->isLocked);
    EXPECT_EQ(c->lockAmount, 2);
    rt.StepSeconds(0.1);
    EXPECT_FALSE(c->isLocked);
    EXPECT_EQ(c->lockAmount, 0);
    EXPECT_EQ(c->pendingLockReduction, 0);
    EXPECT_FALSE(c->hammarObj->activeSelf());
    EXPECT_TRUE(c->holderCollider->enabled());
    EXPECT_FALSE(c->lockReductionRunning());
}

TEST_F(GridModel, AnOversizedReductionOpensTheCellAndLeavesNothingPending) {
    Build(1, 3, {2, 3, 0});
    // Taking 5 from a lock of 2 stops at 0, and the surplus of 3 is dropped and not kept for
    // later. Cell 1 shows the ordinary case, 3 - 1 = 2.
    Cell(0)->ReduceLockValue(5);
    Cell(1)->ReduceLockValue(1);
    Cell(2)->ReduceLockValue(4);  // not locked: stays open
    Cell(2)->ReduceLockValue(0);
    // Neither the 4 on an open cell nor the 0 may start the wait.
    EXPECT_FALSE(Cell(2)->lockReductionRunning());
    rt.StepSeconds(1.05);
    EXPECT_FALSE(Cell(0)->isLocked);
    EXPECT_EQ(Cell(0)->pendingLockReduction, 0);
    EXPECT_FALSE(Cell(0)->lockReductionRunning());
    EXPECT_TRUE(Cell(1)->isLocked);
    EXPECT_EQ(Cell(1)->lockAmount, 2);
    EXPECT_EQ(Cell(1)->lockAmountText->text, "2");
    EXPECT_FALSE(Cell(1)->hammarObj->activeSelf());
    EXPECT_FALSE(Cell(2)->isLocked);
    EXPECT_EQ(Cell(2)->lockAmount, 0);
    rt.StepSeconds(1.5);
    EXPECT_EQ(Cell(1)->lockAmount, 2);
}

TEST_F(GridModel, ADisabledCellForgetsItsPendingReduction) {
    Build(1, 2, {1, 0});
    Cell(0)->ReduceLockValue(1);
    // Deactivation cancels the wait and clears the pending amount, so a later reactivation finds
    // the lock unchanged at 1, even after more than a second.
    Cell(0)->gameObject().SetActive(false);
    EXPECT_EQ(Cell(0)->pendingLockReduction, 0);
    rt.StepSeconds(1.2);
    Cell(0)->gameObject().SetActive(true);
    rt.Step();
    EXPECT_TRUE(Cell(0)->isLocked);
    EXPECT_EQ(Cell(0)->lockAmount, 1);
}

TEST_F(GridModel, SparklesFlyToLockedNeighboursInOrderAndTheRestFallBackAfterAThirdOfASecond) {
    // Around cell 5: Up 9, Right 6, Down 1 and Left 4 are locked; the diagonals are free.
    std::vector<int> locks(12, 0);
    for (int i : {9, 6, 1, 4})
        locks[static_cast<size_t>(i)] = 1;
    Build(3, 4, locks);
    // Three sparkles for four locked neighbours: they are handed out in the order Up, Right, Down,
    // Left, so Left gets none and takes the timed fallback.
    UXmanager* ux = Sparkles(3);
    rt.time.SetTimeScale(0.5f);  // flights and the fallback run on real time
    Cell(5)->UnlockNeighboursForDirections(GridDirection::All, ux);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ux->SparkleParticles[static_cast<size_t>(i)]->gameObject().activeSelf()) << i;

    rt.StepSeconds(0.25);  // real seconds: half of a flight
    engine::GameObject& toUp = ux->SparkleParticles[0]->gameObject();
    const glm::vec3 mid =
        (Cell(5)->transform().position() + Cell(9)->transform().position()) * 0.5f;
    // Halfway, the sparkle is 1.5 above the midpoint of the straight line between the cells and
    // its scale is 4.2 instead of the 3.0 it has after landing, so the path is an arc.
    EXPECT_NEAR(toUp.transform().position().x, mid.x, 0.05f);
    EXPECT_NEAR(toUp.transform().position().y, mid.y + 1.5f, 0.05f);
    EXPECT_NEAR(toUp.transform().localScale.x, 4.2f, 0.05f);
    EXPECT_EQ(Cell(4)->pendingLockReduction, 0);

    rt.StepSeconds(0.07);  // 0.32: the fourth neighbour, without a sparkle
    EXPECT_EQ(Cell(4)->pendingLockReduction, 1);
    // The fallback reaches its cell before the sparkles reach theirs, because a flight takes 0.5
    // s.
    EXPECT_EQ(Cell(9)->pendingLockReduction, 0);
    rt.StepSeconds(0.2);  // 0.52: the flights have landed
    for (int i : {9, 6, 1})
        EXPECT_EQ(Cell(i)->pendingLockReduction, 1) << i;
    EXPECT_FALSE(toUp.activeSelf());
    // The scale is put back to 3.0, or a reused sparkle would start its next flight with the wrong
    // size.
    EXPECT_FLOAT_EQ(toUp.transform().localScale.x, 3.0f);
    for (int i : {10, 2, 0, 8}) {  // in the set but not locked: untouched
        EXPECT_FALSE(Cell(i)->isLocked) << i;
        EXPECT_EQ(Cell(i)->pendingLockReduction, 0) << i;
    }
    // The flights landed at about 0.5 s. One game second at half speed takes 2 real seconds, so
    // their commits are due near 2.5 s, and this step brings the test to 2.62 s.
    rt.StepSeconds(2.1);  // the commits wait one second of (half-speed) game time
    for (int i : {9, 6, 1, 4})
        EXPECT_FALSE(Cell(i)->isLocked) << i;
}

TEST_F(GridModel, OnlyTheDirectionsOfTheMergeAreTouched) {
    std::vector<int> locks(12, 1);
    locks[5] = 0;
    Build(3, 4, locks);
    // Without a sparkle source the neighbours take the timed fallback. Its third of a second plus
    // the one-second commit wait fits in the 1.4 s below. Up is cell 9 and DownLeft cell 0.
    Cell(5)->UnlockNeighboursForDirections(GridDirection::Up | GridDirection::DownLeft, nullptr);
    Cell(5)->UnlockNeighboursForDirections(GridDirection::None, nullptr);
    rt.StepSeconds(1.4);
    EXPECT_FALSE(Cell(9)->isLocked);
    EXPECT_FALSE(Cell(0)->isLocked);
    for (int i : {10, 6, 2, 1, 4, 8})
        EXPECT_TRUE(Cell(i)->isLocked) << i;
}

TEST_F(GridModel, TheMergePreviewLightsLockedNeighboursOnly) {
    std::vector<int> locks(12, 0);
    locks[9] = 2;
    Build(3, 4, locks);
    // Right is cell 6, which is open, so out of the two requested directions just cell 9 joins the
    // preview list.
    Cell(5)->ShowMergeNeighbourPreview(GridDirection::Up | GridDirection::Right);
    ASSERT_EQ(Cell(5)->_mergePreviewNeighbours.size(), 1u);
    EXPECT_EQ(Cell(5)->_mergePreviewNeighbours[0].Get(), Cell(9));
    EXPECT_TRUE(Cell(9)->highlight->gameObject().activeSelf());
    EXPECT_EQ(Cell(9)->highlight->sprite, "cell_merge_preview");
    EXPECT_FALSE(Cell(6)->highlight->gameObject().activeSelf());
    rt.StepSeconds(0.2);
    EXPECT_NEAR(Cell(9)->gridvisual->localScale.x, 1.1f, 1e-4f);
    // The highlight is off and the locked sprite shows at once, while the scale is given time to
    // ease from 1.1 back to 1.0.
    Cell(5)->ClearMergeNeighbourPreview();
    EXPECT_TRUE(Cell(5)->_mergePreviewNeighbours.empty());
    EXPECT_FALSE(Cell(9)->highlight->gameObject().activeSelf());
    EXPECT_EQ(Cell(9)->spriteRenderer->sprite, "cell_locked");
    rt.StepSeconds(0.2);
    EXPECT_NEAR(Cell(9)->gridvisual->localScale.x, 1.0f, 1e-4f);
}

TEST_F(GridModel, OccupancyEventsAndTeamRules) {
    Build(1, 2);
    GridHolder* c = Cell(0);
    FortInstance* card = Card();
    std::vector<std::pair<bool, FortInstance*>> seen;
    // Reading AttachedCard inside the callback records what a listener sees at that moment, which
    // is what differs between DetachCard() and RemoveFill().
    c->OnCardAttached.Subscribe([&](bool attached, GridHolder* h) {
        seen.push_back({attached, h->AttachedCard.Get()});
    });
    ASSERT_TRUE(c->AttachCard(card));
    EXPECT_TRUE(c->isFilled);
    EXPECT_EQ(card->attachedHolder.Get(), c);
    c->DetachCard();  // listeners still see the card that left
    c->AttachCard(card);
    c->RemoveFill();  // a lift: the card is already gone when listeners hear of it
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(true, card));
    EXPECT_EQ(seen[1], std::make_pair(false, card));
    EXPECT_EQ(seen[3], std::make_pair(false, static_cast<FortInstance*>(nullptr)));
    EXPECT_FALSE(c->HasCard());
    EXPECT_FALSE(c->AttachCard(nullptr));

    FortInstance* enemy = Card(CharacterTeam::Enemy);
    // The grid belongs to the player, so an enemy card may not be dropped on it, and a null card
    // is refused as well.
    EXPECT_FALSE(c->IsDropTeamCompatible(enemy));
    EXPECT_TRUE(c->IsDropTeamCompatible(card));
    EXPECT_FALSE(c->IsDropTeamCompatible(nullptr));
    auto* slot = scene->CreateObject("Slot")->AddComponent<GridHolder>();
    // An option card holder skips the team rule: the enemy card is accepted and changes team on
    // attaching. Being attached here does not count as being placed.
    slot->isOptionCardHolder = true;
    EXPECT_TRUE(slot->IsDropTeamCompatible(enemy));
    ASSERT_TRUE(slot->AttachCard(enemy));
    EXPECT_EQ(enemy->characterTeam, CharacterTeam::Player);  // slots hand out player cards
    EXPECT_FALSE(enemy->IsPlaced());
}

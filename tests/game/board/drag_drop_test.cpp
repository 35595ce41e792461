// Dragging cards with the pointer in the match scene: placing, merging with the hammer and the
// neighbour lock knocked down, every way a drop returns the card, buying with in-match coins,
// and when dragging is allowed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "board_fixture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/board/card_sell_zone.h"
#include "game/core/pool_manager.h"

using namespace game;
using game::testing::MatchBoardTest;

namespace {

class DragDrop : public MatchBoardTest {
  protected:
    float Distance(FortInstance* card, GridHolder* cell) {
        return glm::length(card->transform().position() - cell->transform().position());
    }
};

// Refuses placement on one cell, as the mission tutorial does for a swipe step.
class RefuseCell : public IPlacementGate {
  public:
    const GridHolder* refused = nullptr;
    bool IsPlacementAllowed(const GridHolder* holder) const override { return holder != refused; }
};

}  // namespace

TEST_F(DragDrop, ACardDroppedOnAFreeCellMovesThere) {
    FortInstance* card = Put(Player(0));
    Settle();
    DragTo(Player(0), Player(2));
    EXPECT_EQ(Player(2)->AttachedCard.Get(), card);
    EXPECT_TRUE(Player(2)->isFilled);
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_FALSE(Player(0)->HasCard());
    EXPECT_EQ(card->attachedHolder.Get(), Player(2));
    EXPECT_EQ(card->raycastPointers->CurrentGrid.Get(), Player(2));
    EXPECT_FALSE(drag().isDragging);
    EXPECT_TRUE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
    Settle();
    EXPECT_LT(Distance(card, Player(2)), 0.01f);
    EXPECT_NEAR(card->transform().localScale.x, FortInstance::kSeatedScale, 1e-4f);
}

TEST_F(DragDrop, EqualLevelsMergeRiseAfterTheHammerAndOpenTheLockAboveASecondLater) {
    // Cell 4 is the Up neighbour of cell 0 and starts locked at 1.
    ASSERT_TRUE(Player(4)->isLocked);
    ASSERT_EQ(Player(4)->lockAmount, 1);
    ASSERT_EQ(Player(0)->Up.Get(), Player(4));
    FortInstance* survivor = Put(Player(0));
    FortInstance* consumed = Put(Player(1));
    Settle();

    Press(Screen(Player(1)));
    Move(Screen(Player(0)));
    // While hovering: the target and the lock the merge would knock down are lit.
    EXPECT_TRUE(consumed->draggableItem->upgradable);
    EXPECT_TRUE(Lit(Player(4), "cell_merge_preview"));
    EXPECT_TRUE(Lit(Player(0), "cell_merge_preview"));
    EXPECT_FALSE(Lit(Player(5), "cell_merge_preview"));  // a lock the Sworder does not open
    EXPECT_EQ(Player(4)->spriteRenderer->sprite, "cell_locked");
    Release(Screen(Player(0)));

    EXPECT_FALSE(consumed->gameObject().activeSelf());
    EXPECT_FALSE(Player(1)->isFilled);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), survivor);
    EXPECT_TRUE(survivor->hammerObj->activeSelf());
    EXPECT_EQ(survivor->cardLevel, 1);
    EXPECT_FALSE(TroopManager::Instance()->Contains(consumed, CharacterTeam::Player));
    EXPECT_FALSE(Lit(Player(4), "cell_merge_preview"));  // preview cleared
    EXPECT_FALSE(Lit(Player(0), "cell_merge_preview"));

    rt.StepSeconds(0.21);
    EXPECT_EQ(survivor->cardLevel, 2);
    EXPECT_FALSE(survivor->hammerObj->activeSelf());
    EXPECT_EQ(survivor->cardImage->sprite, "fort_sworder_2_player");
    EXPECT_FLOAT_EQ(survivor->totalHealth, Def(BuildingType::Sworder)->GetHealthAtLevel(2));

    // The sparkle lands after half a second; the lock commits one second after that.
    rt.StepSeconds(0.35);
    EXPECT_TRUE(Player(4)->isLocked);
    EXPECT_TRUE(Player(4)->hammarObj->activeSelf());
    EXPECT_EQ(Player(4)->pendingLockReduction, 1);
    rt.StepSeconds(0.9);
    EXPECT_TRUE(Player(4)->isLocked);
    rt.StepSeconds(0.15);
    EXPECT_FALSE(Player(4)->isLocked);
    EXPECT_EQ(Player(4)->lockAmount, 0);
    EXPECT_FALSE(Player(4)->lockObject->activeSelf());
    EXPECT_FALSE(Player(4)->hammarObj->activeSelf());
    EXPECT_TRUE(Player(4)->holderCollider->enabled());
    // Cells not in the Sworder's directions keep their locks.
    EXPECT_EQ(Player(5)->lockAmount, 1);

    // The opened cell takes a card now.
    rt.Step();
    Settle();
    DragTo(Player(0), Player(4));
    EXPECT_EQ(Player(4)->AttachedCard.Get(), survivor);
}

TEST_F(DragDrop, LockedWrongTeamAndOtherLevelDropsReturnTheCardAndSayWhy) {
    FortInstance* card = Put(Player(0));
    FortInstance* higher = Put(Player(1), 2);
    Settle();
    std::vector<DropRefusal> said;
    engine::EventToken token = DraggableItem::OnDropRefused().Subscribe(
        [&](DraggableItem*, DropRefusal reason) { said.push_back(reason); });
    const struct {
        const char* what;
        GridHolder* target;
        std::vector<DropRefusal> reasons;  // what the player is told
    } targets[] = {{"locked cell", Player(8), {DropRefusal::Locked}},
                   {"enemy cell", Enemy(0), {}},
                   {"card of another level", Player(1), {DropRefusal::LevelsDiffer}}};
    for (const auto& [what, target, reasons] : targets) {
        said.clear();
        DragTo(Player(0), target);
        EXPECT_EQ(said, reasons) << what;
        EXPECT_EQ(Player(0)->AttachedCard.Get(), card) << what;
        EXPECT_TRUE(Player(0)->isFilled) << what;
        EXPECT_EQ(card->cardLevel, 1) << what;
        Settle();
        EXPECT_LT(Distance(card, Player(0)), 0.01f) << what;
    }
    EXPECT_EQ(Player(1)->AttachedCard.Get(), higher);
    EXPECT_EQ(higher->cardLevel, 2);
    EXPECT_FALSE(Enemy(0)->isFilled);
    EXPECT_TRUE(Player(8)->isLocked);

    // Empty space between the grids: back to its cell, which is occupied again.
    said.clear();
    DragTo(Screen(Player(0)), Screen(glm::vec3(0.0f)));
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_TRUE(Player(0)->isFilled);
    EXPECT_TRUE(said.empty());
    DraggableItem::OnDropRefused().Unsubscribe(token);
    EXPECT_EQ(RefusalText(DropRefusal::NotEnoughCoins), "Not enough coins");
    EXPECT_EQ(RefusalText(DropRefusal::Locked), "Locked");
    EXPECT_EQ(RefusalText(DropRefusal::LevelsDiffer), "Levels differ");
}

// A flick: pressed, moved and let go within a few frames. The drop is judged where the
// pointer was let go, not where the card's smoothing had carried it by then.
TEST_F(DragDrop, AFlickLandsWhereThePointerWasLetGo) {
    FortInstance* card = Put(Player(0));
    Settle();
    Press(Screen(Player(0)));
    Move(Screen(Player(3)), 1);
    Release(Screen(Player(3)));
    EXPECT_EQ(Player(3)->AttachedCard.Get(), card);
    EXPECT_FALSE(Player(0)->isFilled);
}

// The merge rule both ways: a card dropped on a card of its own level merges into it, one of
// any other level, lower or higher, goes back to its cell and leaves both as they were.
struct MergeCase {
    int dragged;
    int target;
};

class MergeRule : public DragDrop, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeRule, OnlyEqualLevelsMerge) {
    const auto [draggedLevel, targetLevel] = GetParam();
    FortInstance* target = Put(Player(0), targetLevel);
    FortInstance* dragged = Put(Player(1), draggedLevel);
    ASSERT_EQ(target->cardLevel, targetLevel);
    ASSERT_EQ(dragged->cardLevel, draggedLevel);
    Settle();
    DragTo(Player(1), Player(0));
    rt.StepSeconds(0.3);
    Settle();
    EXPECT_EQ(Player(0)->AttachedCard.Get(), target);
    if (draggedLevel == targetLevel) {
        EXPECT_EQ(target->cardLevel, targetLevel + 1);
        EXPECT_FALSE(dragged->gameObject().activeSelf());
        EXPECT_FALSE(Player(1)->isFilled);
        EXPECT_FALSE(TroopManager::Instance()->Contains(dragged, CharacterTeam::Player));
    } else {
        EXPECT_EQ(target->cardLevel, targetLevel);
        EXPECT_EQ(dragged->cardLevel, draggedLevel);
        EXPECT_EQ(Player(1)->AttachedCard.Get(), dragged);
        EXPECT_TRUE(dragged->gameObject().activeSelf());
        EXPECT_LT(Distance(dragged, Player(1)), 0.01f);
        EXPECT_TRUE(TroopManager::Instance()->Contains(dragged, CharacterTeam::Player));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MergeRule,
                         ::testing::Values(MergeCase{1, 1}, MergeCase{2, 2}, MergeCase{3, 3},
                                           MergeCase{1, 2}, MergeCase{2, 1}, MergeCase{1, 3},
                                           MergeCase{3, 1}, MergeCase{2, 3}, MergeCase{3, 2}),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                             return "Level" + std::to_string(info.param.dragged) + "OntoLevel" +
                                    std::to_string(info.param.target);
                         });

TEST_F(DragDrop, AnUnaffordableShopCardGoesBackToItsSlotAndTakesNothing) {
    FortInstance* offer = board.dealer->OfferCard();
    ASSERT_NE(offer, nullptr);
    offer->cardPrice = 30;
    coins().coins = 29;
    Settle();
    std::vector<DropRefusal> said;
    engine::EventToken token = DraggableItem::OnDropRefused().Subscribe(
        [&](DraggableItem*, DropRefusal reason) { said.push_back(reason); });
    DragTo(Slot(0), Player(0));
    DraggableItem::OnDropRefused().Unsubscribe(token);
    EXPECT_EQ(said, std::vector<DropRefusal>{DropRefusal::NotEnoughCoins});
    EXPECT_FLOAT_EQ(coins().coins, 29);
    EXPECT_FALSE(offer->draggableItem->isPurchased);
    EXPECT_EQ(Slot(0)->AttachedCard.Get(), offer);
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_FALSE(TroopManager::Instance()->Contains(offer, CharacterTeam::Player));

    coins().AddCoins(1);
    Settle();
    DragTo(Slot(0), Player(0));
    EXPECT_FLOAT_EQ(coins().coins, 0);
    EXPECT_EQ(coins().coinsText->text, "0");
    EXPECT_TRUE(offer->draggableItem->isPurchased);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), offer);
    EXPECT_FALSE(Slot(0)->isFilled);
    EXPECT_TRUE(TroopManager::Instance()->Contains(offer, CharacterTeam::Player));
}

TEST_F(DragDrop, AShopCardDroppedOnACardOfEqualLevelIsPaidAndMerged) {
    FortInstance* target = Put(Player(0));
    FortInstance* offer = board.dealer->OfferCard();
    offer->cardPrice = 30;
    coins().coins = 30;
    Settle();
    DragTo(Slot(0), Player(0));
    EXPECT_FLOAT_EQ(coins().coins, 0);
    EXPECT_FALSE(offer->gameObject().activeSelf());
    rt.StepSeconds(0.25);
    EXPECT_EQ(target->cardLevel, 2);
}

TEST_F(DragDrop, TheTutorialRefusalReturnsTheCardBeforeItIsPaidFor) {
    RefuseCell gate;
    gate.refused = Player(1);
    IPlacementGate::Register(&gate);
    FortInstance* offer = board.dealer->OfferCard();
    offer->cardPrice = 10;
    coins().coins = 30;
    Settle();
    Press(Screen(Slot(0)));
    Move(Screen(Player(1)));
    EXPECT_FALSE(offer->draggableItem->allHit);
    EXPECT_FALSE(Lit(Player(1), "cell_drop_target"));
    Move(Screen(Player(2)));
    EXPECT_TRUE(Lit(Player(2), "cell_drop_target"));
    Move(Screen(Player(1)));
    EXPECT_FALSE(Lit(Player(2), "cell_drop_target"));
    Release(Screen(Player(1)));
    EXPECT_FLOAT_EQ(coins().coins, 30);
    EXPECT_FALSE(offer->draggableItem->isPurchased);
    EXPECT_EQ(Slot(0)->AttachedCard.Get(), offer);
    Settle();
    DragTo(Slot(0), Player(2));  // any other cell is fine
    EXPECT_EQ(Player(2)->AttachedCard.Get(), offer);
    EXPECT_FLOAT_EQ(coins().coins, 20);
    IPlacementGate::Unregister(&gate);
}

TEST_F(DragDrop, ShopSlotsTakeCardsOnlyBackFromTheirOwnDrag) {
    FortInstance* waiting = board.dealer->OfferCard();  // slot 0, level 1
    FortInstance* card = Put(Player(0));
    Settle();
    DragTo(Player(0), Slot(0));  // equal level, but a slot is never a merge target
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_EQ(Slot(0)->AttachedCard.Get(), waiting);
    EXPECT_TRUE(waiting->gameObject().activeSelf());
    DragTo(Player(0), Slot(1));  // nor a drop target
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_FALSE(Slot(1)->isFilled);
    // Released over its own slot, an unpaid card just goes back, unpaid.
    coins().coins = 100;
    DragTo(Slot(0), Slot(0));
    EXPECT_EQ(Slot(0)->AttachedCard.Get(), waiting);
    EXPECT_FALSE(waiting->draggableItem->isPurchased);
    EXPECT_FLOAT_EQ(coins().coins, 100);
}

// A fort of the player's board that dies leaves its cell for the rest of the match: the dead
// card goes back to the pool once its death has run, and the cell takes the next card.
TEST_F(DragDrop, ADeadFortFreesItsCellAndGoesBackToThePool) {
    FortInstance* dead = Put(Player(0));
    FortInstance* card = Put(Player(1));
    Settle();
    dead->TakeDamage(1e6f, nullptr, false);
    ASSERT_FALSE(dead->isAlive());
    EXPECT_FALSE(dead->UpgradeLevel(card));
    EXPECT_TRUE(card->gameObject().activeSelf());
    rt.StepFrames(2);
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), nullptr);
    EXPECT_EQ(dead->attachedHolder.Get(), nullptr);
    EXPECT_TRUE(PoolManager::Instance()->GenericCardPool->IsIdle(&dead->gameObject()));
    EXPECT_FALSE(TroopManager::Instance()->Contains(dead, CharacterTeam::Player));

    DragTo(Player(1), Player(0));
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_EQ(card->cardLevel, 1);
    EXPECT_TRUE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
}

TEST_F(DragDrop, MergesCompareLevelsOnlyAndTheSurvivorKeepsItsType) {
    FortInstance* sworder = Put(Player(0), 2, BuildingType::Sworder);
    FortInstance* archer = Put(Player(1), 2, BuildingType::Archer);
    Settle();
    DragTo(Player(1), Player(0));
    rt.StepSeconds(0.25);
    EXPECT_EQ(sworder->cardLevel, 3);
    EXPECT_EQ(sworder->buildingData->type, BuildingType::Sworder);
    EXPECT_EQ(sworder->cardImage->sprite, "fort_sworder_3_player");
    EXPECT_FALSE(archer->gameObject().activeSelf());
}

TEST_F(DragDrop, TheTutorialCanForbidMergesAndLimitPicksToOneCard) {
    FortInstance* a = Put(Player(0));
    FortInstance* b = Put(Player(1));
    Settle();
    drag().EnableTutorialMode(b->draggableItem.Get(), false);
    DragTo(Player(1), Player(0));
    EXPECT_EQ(Player(1)->AttachedCard.Get(), b);
    EXPECT_TRUE(a->gameObject().activeSelf());
    rt.StepSeconds(0.3);
    EXPECT_EQ(a->cardLevel, 1);
    // Only the allowed card can be picked.
    Press(Screen(Player(0)));
    EXPECT_FALSE(drag().isDragging);
    Release(Screen(Player(0)));
    drag().DisableTutorialMode();
    EXPECT_TRUE(drag().mergeAllowed);
    Settle();
    DragTo(Player(1), Player(0));
    rt.StepSeconds(0.25);
    EXPECT_EQ(a->cardLevel, 2);
}

TEST_F(DragDrop, NothingIsPickedWhileChoosingPowerupsOrTransitioning) {
    Put(Player(0));
    Settle();
    int presses = 0;
    drag().OnDragStart.Subscribe([&] { ++presses; });
    for (GameState s : {GameState::Powerups, GameState::Transitioning}) {
        gm().SwitchGameState(s);
        EXPECT_FALSE(drag().shouldDrag);
        Press(Screen(Player(0)));
        EXPECT_FALSE(drag().isDragging) << ToString(s);
        Release(Screen(Player(0)));
    }
    EXPECT_EQ(presses, 0);
    gm().SwitchGameState(GameState::CardsArrange);
    Press(Screen(Player(0)));
    EXPECT_TRUE(drag().isDragging);
    EXPECT_EQ(presses, 1);
    Release(Screen(Player(0)));
}

TEST_F(DragDrop, SwitchingDraggingOffEndsAHeldDragAsAFailedDrop) {
    FortInstance* card = Put(Player(0));
    Settle();
    Press(Screen(Player(0)));
    Move(Screen(Player(2)));
    ASSERT_TRUE(card->draggableItem->isBeingDragged);
    EXPECT_TRUE(board.sellZone->shown());
    gm().SwitchGameState(GameState::Powerups);
    EXPECT_FALSE(drag().isDragging);
    EXPECT_FALSE(board.sellZone->shown()) << "the offer goes with the drag";
    EXPECT_FALSE(card->draggableItem->isBeingDragged);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_FALSE(Player(2)->isFilled);
    Move(Screen(Player(3)));
    Release(Screen(Player(3)));
    gm().SwitchGameState(GameState::CardsArrange);
    rt.StepFrames(2);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    EXPECT_FALSE(Player(3)->isFilled);
}

// The sell zone is for cards of the board: a press on empty board, a shop card or a tray card
// shows nothing; a board card held shows the offer, and let go over the zone it is sold.
TEST_F(DragDrop, APressOnEmptyBoardOrAShopCardShowsNoSellZone) {
    int presses = 0;
    drag().OnDragStart.Subscribe([&] { ++presses; });
    Press(Screen(glm::vec3(0.0f)));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(drag().isDragging);
    rt.StepSeconds(0.3);
    EXPECT_FALSE(board.sellZone->shown());
    EXPECT_NEAR(board.sellZone->sellZoneCanvasGroup->alpha, 0.0f, 1e-4f);
    Release(Screen(glm::vec3(0.0f)));

    FortInstance* offer = Put(Slot(0), 1, BuildingType::Sworder, false);
    Settle();
    Press(Screen(Slot(0)));
    Move(Screen(Player(2)));
    ASSERT_TRUE(offer->draggableItem->isBeingDragged);
    EXPECT_FALSE(board.sellZone->shown());
    Release(Screen(Slot(0)));
}

TEST_F(DragDrop, ABoardCardLetGoOnTheSellZoneSellsForHalfItsPrice) {
    FortInstance* card = Put(Player(0));
    card->cardPrice = 13;
    Settle();
    const float before = coins().coins;
    std::vector<int> sold;
    engine::EventToken token =
        CardSellZone::OnCardSold().Subscribe([&](FortInstance* c, int value, glm::vec3) {
            EXPECT_EQ(c, card);
            sold.push_back(value);
        });
    const engine::Rect zone = engine::RectTransformUtility::ScreenRect(
        *board.sellZone->gameObject().GetComponent<engine::RectTransform>());
    const glm::vec2 onZone{zone.x + zone.width * 0.5f, zone.y + zone.height * 0.5f};

    Press(Screen(Player(0)));
    Move(Screen(Player(2)));
    EXPECT_TRUE(board.sellZone->shown());
    EXPECT_EQ(board.sellZone->offerText->text, "Sell for 6");
    // Over the zone nothing lights up; let go there, the card is sold.
    Move(onZone);
    Release(onZone);
    CardSellZone::OnCardSold().Unsubscribe(token);
    EXPECT_EQ(sold, std::vector<int>{6});
    EXPECT_FLOAT_EQ(coins().coins, before + 6);
    EXPECT_FALSE(board.sellZone->shown());
    EXPECT_FALSE(drag().isDragging);
    EXPECT_FALSE(drag().CardDeleted);
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_FALSE(Player(2)->isFilled);
    EXPECT_FALSE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
    EXPECT_TRUE(PoolManager::Instance()->GenericCardPool->IsIdle(&card->gameObject()));
    EXPECT_EQ(card->raycastPointers->CurrentGrid.Get(), nullptr);
    // The freed cell takes a new card.
    FortInstance* next = Put(Player(0));
    EXPECT_EQ(Player(0)->AttachedCard.Get(), next);

    // Let go anywhere else, a held card is not sold.
    Settle();
    Press(Screen(Player(0)));
    Move(Screen(Player(3)));
    Release(Screen(Player(3)));
    EXPECT_EQ(Player(3)->AttachedCard.Get(), next);
    EXPECT_FLOAT_EQ(coins().coins, before + 6);
}

TEST_F(DragDrop, AReleaseAfterMarkCardDeletedSkipsTheEndOfTheDrag) {
    FortInstance* card = Put(Player(0));
    Settle();
    Press(Screen(Player(0)));
    Move(Screen(Player(2)));
    drag().MarkCardDeleted();
    Release(Screen(Player(2)));
    EXPECT_FALSE(drag().CardDeleted);
    EXPECT_FALSE(drag().isDragging);
    EXPECT_TRUE(card->draggableItem->isBeingDragged);  // nobody finished it
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_FALSE(Player(2)->isFilled);
}

TEST_F(DragDrop, EnemyCardsCannotBePicked) {
    FortInstance* enemy = Put(Enemy(0), 1, BuildingType::Sworder, true, CharacterTeam::Enemy);
    ASSERT_EQ(enemy->characterTeam, CharacterTeam::Enemy);
    Settle();
    Press(Screen(Enemy(0)));
    EXPECT_FALSE(drag().isDragging);
    Release(Screen(Enemy(0)));
    EXPECT_EQ(Enemy(0)->AttachedCard.Get(), enemy);
}

TEST_F(DragDrop, DraggingAPaidCardTellsTheListeners) {
    FortInstance* card = Put(Player(0));
    Settle();
    FortInstance* seen = nullptr;
    drag().OnPurchasedCardDragged.Subscribe([&](FortInstance* c) { seen = c; });
    Press(Screen(Player(0)));
    EXPECT_EQ(seen, card);
    Release(Screen(Player(0)));
}

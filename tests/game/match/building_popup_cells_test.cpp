// The building card popup on the real player grid: a pick becomes a paid-for card of the named
// building on the next cell that can take it; a locked cell and a cell whose card is being
// dragged are passed over, and a spawn the grid refuses puts the card back into its pool.
#include <gtest/gtest.h>

#include "game/board/draggable_item.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/shop_fixture.h"
#include "game/match/building_popup_cells.h"

namespace game::testing {
namespace {

class RefuseAll : public IPlacementGate {
  public:
    bool IsPlacementAllowed(const GridHolder*) const override { return false; }
};

class PopupCells : public EconomyMatch {
  protected:
    PowerupDummy* dummy = nullptr;
    BuildingPopupCells* cells = nullptr;

    void Build() {
        BuildMatch();
        engine::GameObject* go = scene->CreateObject("Popup");
        dummy = go->AddComponent<PowerupDummy>();
        cells = go->AddComponent<BuildingPopupCells>();
        cells->grid = board.playerGrid;
        cells->dummy = dummy;
        cells->dragManager = board.dragManager;
        cells->catalogue = content->buildings.get();
        cells->selector = eco.shop.selector;
        cells->Bind();
        StepSeconds(0.5);
    }
    static PowerupSpec Spec(const char* building, BuildingType type) {
        PowerupSpec s;
        s.building = building;
        s.buildingType = type;
        return s;
    }
};

TEST_F(PopupCells, APickBecomesAPaidCardOfItsBuildingOnTheFirstCellThatTakesIt) {
    content->layout.player.lockAmounts = {2};  // the first cell is locked
    Build();
    ASSERT_TRUE(PlayerCell(0)->isLocked);
    EXPECT_TRUE(dummy->IsQueued(0));  // free, but it takes no card
    const int idle = IdleCards();
    EXPECT_EQ(dummy->ApplyPowerupSpec(Spec("frost_player", BuildingType::Archer)), 1);
    FortInstance* card = PlayerCell(1)->AttachedCard.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->buildingData, content->buildings->FindDefinition("frost_player"));
    EXPECT_EQ(card->cardLevel, 1);
    EXPECT_TRUE(card->draggableItem->isPurchased);
    EXPECT_EQ(IdleCards(), idle - 1);
    // The cell's attach event took it off the queue.
    EXPECT_FALSE(dummy->IsQueued(1));
    EXPECT_TRUE(dummy->IsQueued(0));
    // A choice without a named building takes its type's first player building.
    EXPECT_EQ(dummy->ApplyPowerupSpec(Spec("", BuildingType::Sworder)), 1);
    ASSERT_TRUE(PlayerCell(2)->AttachedCard);
    EXPECT_EQ(PlayerCell(2)->AttachedCard->buildingData->type, BuildingType::Sworder);
}

TEST_F(PopupCells, ACellWhoseCardIsBeingDraggedIsPassedOver) {
    Build();
    ASSERT_EQ(dummy->ApplyPowerupSpec(Spec("archer_player", BuildingType::Archer)), 1);
    FortInstance* lifted = PlayerCell(0)->AttachedCard.Get();
    ASSERT_NE(lifted, nullptr);
    StepSeconds(0.5);
    // Lift the card and hold it over the battlefield.
    const glm::vec2 from = ScreenOf(lifted->transform().position());
    input->InjectPointerMove(from);
    input->InjectPointerDown(from);
    rt.Step();
    for (int i = 1; i <= 6; ++i) {
        input->InjectPointerMove(from + glm::vec2(0.0f, -40.0f * static_cast<float>(i)));
        rt.Step();
    }
    ASSERT_TRUE(lifted->draggableItem->isBeingDragged);
    ASSERT_FALSE(PlayerCell(0)->HasCard());
    EXPECT_EQ(dummy->ApplyPowerupSpec(Spec("ninja_player", BuildingType::Archer)), 1);
    EXPECT_FALSE(PlayerCell(0)->HasCard());
    ASSERT_TRUE(PlayerCell(1)->AttachedCard);
    EXPECT_EQ(PlayerCell(1)->AttachedCard->buildingData,
              content->buildings->FindDefinition("ninja_player"));
}

TEST_F(PopupCells, ASpawnTheGridRefusesPutsTheCardBackIntoItsPool) {
    Build();
    RefuseAll gate;
    IPlacementGate::Register(&gate);
    const int idle = IdleCards();
    EXPECT_EQ(dummy->ApplyPowerupSpec(Spec("archer_player", BuildingType::Archer)), 0);
    EXPECT_EQ(IdleCards(), idle);
    EXPECT_FALSE(PlayerCell(0)->HasCard());
    EXPECT_TRUE(dummy->IsQueued(0));
    IPlacementGate::Unregister(&gate);
    EXPECT_EQ(dummy->ApplyPowerupSpec(Spec("archer_player", BuildingType::Archer)), 1);
    EXPECT_EQ(IdleCards(), idle - 1);
}

}  // namespace
}  // namespace game::testing

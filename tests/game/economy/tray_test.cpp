/*
 * Checks the tray, whose buttons are paid for in build points and dragged onto the player's grid
 * to become fort cards. Points build up over time or are added by the test, and the balance
 * decides whether a button looks usable and takes input. A drag that reaches the field brings in a
 * card, which is then placed, merged or given back, with points spent only in the first two cases.
 * Tests that compare exact balances switch generation off first, because the frames a drag takes
 * would otherwise add points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "game/board/draggable_item.h"
#include "game/content/item_data.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "shop_fixture.h"

using namespace game;
using game::testing::EconomyMatch;

namespace {

class TrayTest : public EconomyMatch {
  protected:
    // A sworder and an archer, the first two buildings of the data set.
    void SetUp() override {
        EconomyMatch::SetUp();
        KeepCatalogueRows(2);
    }
    // Searches the active buttons on each call, so after a reload it finds whichever button is now
    // bound to the type. The result is null if there is none.
    BuildingInteractable* Button(BuildingType type) const {
        for (const auto& ref : tray()->ActiveTroopCards())
            if (BuildingInteractable* b = ref.Get())
                if (b->BuildingData() && b->BuildingData()->type == type) return b;
        return nullptr;
    }
    // Needs a button of that type to exist, as the lookup result is used unchecked; the same goes
    // for Cost.
    glm::vec2 ButtonScreen(BuildingType type) const {
        return ScreenOf(*Button(type)->rectTransform);
    }
    glm::vec2 CellScreen(GridHolder* cell) const { return ScreenOf(cell->transform().position()); }
    // Judges by whether the image takes raycasts, which is what lets the pointer reach the button,
    // and not by the isIntractable flag.
    bool LooksActive(BuildingInteractable* b) const { return b->ThisImage->raycastTarget; }
    int Cost(BuildingType type) const { return Button(type)->Cost; }
};

}  // namespace

TEST_F(TrayTest, OneButtonPerPlayerBuildingPricedInBuildPoints) {
    BuildMatch();
    ASSERT_EQ(tray()->ActiveTroopCards().size(), 2u);
    BuildingInteractable* sworder = Button(BuildingType::Sworder);
    ASSERT_NE(sworder, nullptr);
    EXPECT_EQ(sworder->CostText->text, std::to_string(sworder->BuildingData()->buildingCost));
    EXPECT_EQ(sworder->Icon->sprite, sworder->BuildingData()->buildingSprites.front());
    EXPECT_EQ(tray()->MeatCount, 0);
    EXPECT_FALSE(LooksActive(sworder));
    EXPECT_EQ(sworder->ThisImage->material, BuildingInteractable::kGreyscaleMaterial);
    // Centred row: the two buttons sit symmetrically about the middle.
    const float a = Button(BuildingType::Sworder)->rectTransform->anchoredPosition().x;
    const float b = Button(BuildingType::Archer)->rectTransform->anchoredPosition().x;
    EXPECT_FLOAT_EQ(a + b, 0.0f);
    // With a spacing of 200, for example, the two buttons would stand at -100 and 100.
    EXPECT_FLOAT_EQ(std::abs(a - b), economyLayout.traySpacing);
}

TEST_F(TrayTest, PointsAccrueAtTheBuildingRateAtMostOnePerFrame) {
    gameData.BuildingRate = 3.0f;
    BuildMatch();
    // Balance and carried fraction are both cleared, so the count below starts from nothing.
    tray()->MeatCount = 0;
    tray()->sharedElapsed = 0;
    std::vector<int> raised;
    tray()->OnMeatModified.Subscribe([&](int m) { raised.push_back(m); });
    rt.StepFrames(600);
    // 600 frames are 10 seconds, and at 3 points a second that gives 30; the margin of one allows
    // for rounding in the summed frame times.
    EXPECT_NEAR(tray()->MeatCount, 30, 1);
    // One event per point, never one event for several points.
    EXPECT_EQ(static_cast<int>(raised.size()), tray()->MeatCount);
    EXPECT_EQ(tray()->MeatText->text, std::to_string(tray()->MeatCount));
    // The bar shows the fraction gathered towards the next point.
    EXPECT_FLOAT_EQ(tray()->MeatProgressBar->fillAmount, tray()->sharedElapsed);

    // Faster than the frame rate: one point a frame, the rest carried over.
    tray()->buildingRate = 120.0f;
    const int before = tray()->MeatCount;
    tray()->sharedElapsed = 0;
    rt.StepFrames(60);
    EXPECT_EQ(tray()->MeatCount, before + 60);
    // One second at a rate of 120 earns 120 points; 60 are paid out, one per frame, and the other
    // 60 wait in the accumulator.
    EXPECT_NEAR(tray()->sharedElapsed, 60.0f, 0.01f);

    gameData.BuildingRate = -2.0f;
    tray()->RefreshBuildingRate();
    // A negative rate is raised to 0, so points can stop accruing but not drain away.
    EXPECT_EQ(tray()->buildingRate, 0.0f);
    tray()->gamedata = nullptr;
    tray()->RefreshBuildingRate();
    // With no game data to read, the rate falls back to 1.
    EXPECT_EQ(tray()->buildingRate, 1.0f);
}

TEST_F(TrayTest, TheLookFollowsAffordabilityAndChangesOnlyWhenItDoes) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    BuildingInteractable* sworder = Button(BuildingType::Sworder);
    std::vector<bool> changes;
    sworder->OnInteractableChanged.Subscribe(
        [&](BuildingInteractable*, bool on) { changes.push_back(on); });
    // Points arrive one at a time and run 3 past the cost. For a cost of 10 that is 13 additions,
    // of which only the tenth may raise the event.
    for (int i = 0; i < Cost(BuildingType::Sworder) + 3; ++i)
        tray()->InstantAddMeat(1);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(LooksActive(sworder));
    EXPECT_EQ(sworder->ThisImage->material, "");
    // Spending the whole balance in one go crosses the threshold once more, so exactly one further
    // change is reported.
    tray()->ConsumeMeat(tray()->MeatCount);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(LooksActive(sworder));
}

TEST_F(TrayTest, AReloadOfTheTablesKeepsThePointsAndBindsWithTheRealLook) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    // Exactly the sworder's cost, which also has to be too little for the archer for the check on
    // its button to hold.
    tray()->InstantAddMeat(Cost(BuildingType::Sworder));
    ASSERT_TRUE(LooksActive(Button(BuildingType::Sworder)));
    board.buildingTables->LoadFromGameManager();
    EXPECT_EQ(tray()->MeatCount, Cost(BuildingType::Sworder));
    // Freshly bound while affordable: usable at once, and the flag agrees with the look.
    BuildingInteractable* sworder = Button(BuildingType::Sworder);
    EXPECT_TRUE(LooksActive(sworder));
    EXPECT_TRUE(sworder->isIntractable);
    EXPECT_FALSE(LooksActive(Button(BuildingType::Archer)));
    // One point short again: the rebound button must still react to the balance.
    tray()->ConsumeMeat(1);
    EXPECT_FALSE(LooksActive(sworder));
}

TEST_F(TrayTest, ThePoolGrowsWithTheDataAndUnpricedBuildingsGetNoButton) {
    // Set before the match is built, so that the pool starts out smaller than the table loaded
    // later.
    economyLayout.trayButtonCount = 4;
    BuildMatch();
    BuildingsDataAll seven;
    std::vector<const BuildingData*> defs;
    for (int i = 0; i < 7; ++i) {
        BuildingData d;
        d.id = "b" + std::to_string(i);
        // Costs run 0, 6, 7 and so on up to 11, so only the first building is unpriced.
        d.buildingCost = i == 0 ? 0 : 5 + i;
        // The address is kept while more definitions are added, so AddDefinition must not move the
        // earlier ones.
        defs.push_back(&seven.AddDefinition(d));
        seven.buildings.push_back({BuildingType::Sworder, defs.back(), nullptr});
    }
    // Cleared so that the messages checked below can only come from this load.
    log.Clear();
    board.buildingTables->LoadFrom(&seven);
    // Six priced buildings: six buttons, though the pool started with four.
    ASSERT_EQ(tray()->ActiveTroopCards().size(), 6u);
    EXPECT_TRUE(log.ContainsSubstring("'Sworder' has no price above 0"));
    EXPECT_FALSE(log.ContainsSubstring("not enough pooled card objects"));
    // The unpriced building is skipped without leaving a hole: the second definition takes the
    // first button.
    EXPECT_EQ(tray()->ActiveTroopCards()[0]->BuildingData(), defs[1]);
    // A centred row that still fits the screen: left of the middle to right of it, in order.
    float last = -1e9f;
    for (const auto& ref : tray()->ActiveTroopCards()) {
        const float x = ref->rectTransform->anchoredPosition().x;
        EXPECT_GT(x, last);
        last = x;
    }
    EXPECT_FLOAT_EQ(tray()->ActiveTroopCards().front()->rectTransform->anchoredPosition().x,
                    -tray()->ActiveTroopCards().back()->rectTransform->anchoredPosition().x);
}

TEST_F(TrayTest, ARowWiderThanTheScreenIsSqueezedToFit) {
    BuildMatch();
    BuildingsDataAll many;
    for (int i = 0; i < 9; ++i) {
        BuildingData d;
        d.id = "b" + std::to_string(i);
        d.buildingCost = 10 + i;
        many.buildings.push_back({BuildingType::Sworder, &many.AddDefinition(d), nullptr});
    }
    board.buildingTables->LoadFrom(&many);
    const auto& cards = tray()->ActiveTroopCards();
    ASSERT_EQ(cards.size(), 9u);
    // Nine buttons at the authored spacing would be wider than the 1080-unit tray.
    ASSERT_GT(9 * economyLayout.traySpacing, 1080.0f);
    for (const auto& ref : cards) {
        glm::vec2 corners[4];
        ref->rectTransform->GetScreenCorners(corners);
        // All four corners are tested, since a button's centre could be on screen while its edge
        // is cut off.
        for (const glm::vec2& c : corners) {
            EXPECT_GE(c.x, 0.0f);
            EXPECT_LE(c.x, static_cast<float>(input->screenWidth()));
        }
        // Closer spacing alone is not enough; the buttons themselves have to shrink.
        EXPECT_LT(ref->rectTransform->transform().localScale.x, 1.0f);
    }
}

TEST_F(TrayTest, DraggingAButtonOntoAFreeCellBuysAFortCardThere) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    tray()->InstantAddMeat(25);
    BuildingInteractable* button = Button(BuildingType::Sworder);
    // Taken before the drag, which moves the button itself.
    const glm::vec2 home = button->rectTransform->anchoredPosition();
    GridHolder* cell = PlayerCell(1);
    DragScreen(ButtonScreen(BuildingType::Sworder), CellScreen(cell));

    FortInstance* card = cell->AttachedCard.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->buildingData->type, BuildingType::Sworder);
    EXPECT_EQ(card->characterTeam, CharacterTeam::Player);
    EXPECT_TRUE(card->draggableItem->isPurchased);
    EXPECT_EQ(tray()->MeatCount, 25 - Cost(BuildingType::Sworder));
    EXPECT_FALSE(drag()->isDragging);
    EXPECT_EQ(button->rectTransform->anchoredPosition(), home);
    // The button has let go of the card it brought in and is ready for another drag.
    EXPECT_FALSE(button->isSpawned);
    // Time for the button to fade back in before its alpha is compared.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(button->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(button->canvasGroup->blocksRaycasts);
    // The placed card is also registered as one of the player's troops, not just attached to the
    // cell.
    EXPECT_TRUE(troops->Contains(card, CharacterTeam::Player));
}

// A flick from the tray, let go a few frames after the press, places its card like a slow drag.
TEST_F(TrayTest, AFlickFromTheTrayPlacesItsCard) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    tray()->InstantAddMeat(25);
    GridHolder* cell = PlayerCell(2);
    const glm::vec2 from = ButtonScreen(BuildingType::Sworder), to = CellScreen(cell);
    input->InjectPointerMove(from);
    input->InjectPointerDown(from);
    rt.Step();
    // Two moves, to the halfway point and then to the cell. With the press that makes three
    // frames, 0.05 s at 60 frames a second, before the release.
    for (int i = 1; i <= 2; ++i) {
        input->InjectPointerMove(from + (to - from) * (static_cast<float>(i) / 2.0f));
        rt.Step();
    }
    input->InjectPointerUp(to);
    rt.Step();
    FortInstance* card = cell->AttachedCard.Get();
    ASSERT_NE(card, nullptr) << "a 0.05 s flick";
    EXPECT_EQ(tray()->MeatCount, 25 - Cost(BuildingType::Sworder));
    // The card remembers that it was paid for in build points, not coins.
    EXPECT_EQ(card->draggableItem->paidWith, CardPayment::BuildPoints);
}

TEST_F(TrayTest, ADropOffTheGridCostsNothingAndTheButtonSlidesHome) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    tray()->InstantAddMeat(25);
    const int idle = IdleCards();
    BuildingInteractable* button = Button(BuildingType::Sworder);
    const glm::vec2 home = button->rectTransform->anchoredPosition();
    // Between the grids: field, but no cell.
    DragScreen(ButtonScreen(BuildingType::Sworder), ScreenOf(glm::vec3(0.0f, 2.0f, 0.0f)));
    EXPECT_EQ(tray()->MeatCount, 25);
    // The card brought in during the drag is back in the pool.
    EXPECT_EQ(IdleCards(), idle);
    // Right after the drop the button is still away from home, so it slides back instead of
    // jumping.
    EXPECT_NE(button->rectTransform->anchoredPosition(), home);
    StepSeconds(0.55);
    EXPECT_NEAR(button->rectTransform->anchoredPosition().x, home.x, 0.01f);
    EXPECT_NEAR(button->rectTransform->anchoredPosition().y, home.y, 0.01f);
}

TEST_F(TrayTest, APressThatNeverReachesTheFieldSpawnsNothing) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    tray()->InstantAddMeat(25);
    const int idle = IdleCards();
    const glm::vec2 from = ButtonScreen(BuildingType::Sworder);
    // A short move down and to the side, so the pointer is dragged without ever leaving the tray
    // for the field.
    DragScreen(from, from + glm::vec2(60.0f, -40.0f), 4);  // stays below the field
    EXPECT_EQ(IdleCards(), idle);
    EXPECT_EQ(tray()->MeatCount, 25);
    EXPECT_FALSE(Button(BuildingType::Sworder)->isDragging);
}

TEST_F(TrayTest, DroppingOntoACardOfEqualLevelMergesAndPays) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    // Enough for both purchases, so the second drop cannot fail for lack of points.
    tray()->InstantAddMeat(40);
    GridHolder* cell = PlayerCell(2);
    DragScreen(ButtonScreen(BuildingType::Sworder), CellScreen(cell));
    FortInstance* first = cell->AttachedCard.Get();
    ASSERT_NE(first, nullptr);
    // Counted with the first card already placed, so only the second one can change it.
    const int idle = IdleCards();
    DragScreen(ButtonScreen(BuildingType::Archer), CellScreen(cell));
    StepSeconds(0.3);
    EXPECT_EQ(cell->AttachedCard.Get(), first);
    EXPECT_EQ(first->cardLevel, 2);
    // Equal level is what allows the merge, not equal type: an archer dropped on a sworder raises
    // the sworder, which keeps its type.
    EXPECT_EQ(first->buildingData->type, BuildingType::Sworder);
    EXPECT_EQ(tray()->MeatCount, 40 - Cost(BuildingType::Sworder) - Cost(BuildingType::Archer));
    EXPECT_EQ(IdleCards(), idle);  // the consumed card is back in the pool
}

TEST_F(TrayTest, AnUnaffordableButtonTakesNoInput) {
    BuildMatch();
    tray()->buildPointGenerationEnabled = false;
    // One point below the cost, the highest balance at which the drag must still do nothing.
    tray()->InstantAddMeat(Cost(BuildingType::Sworder) - 1);
    DragScreen(ButtonScreen(BuildingType::Sworder), CellScreen(PlayerCell(0)));
    EXPECT_EQ(PlayerCell(0)->AttachedCard.Get(), nullptr);
    EXPECT_EQ(tray()->MeatCount, Cost(BuildingType::Sworder) - 1);
}

/*
 * Drives the shop through the arranging phase and into combat, checking what its slots offer, what
 * a reroll costs and who ends up owning each card. Building the match fills the slots, so
 * tutorials and catalogue cuts have to be in place before the shop makes its first roll. A card is
 * then followed from pool to slot to grid cell, through the idle count, the slot's holder and the
 * cell's holder. Coins are set directly, while purchases go through injected pointer drags. The
 * last test needs no match and checks the label functions on plain data.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/draggable_item.h"
#include "game/content/item_data.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "shop_fixture.h"

using namespace game;
using game::testing::EconomyMatch;

namespace {

// With two buildings for three slots, the offer has to repeat one, which the first test relies on.
class ShopTest : public EconomyMatch {
  protected:
    // A sworder and an archer, the first two buildings of the data set.
    void SetUp() override {
        EconomyMatch::SetUp();
        KeepCatalogueRows(2);
    }
    // The index is not checked, so use 0 to 2, and only after the match is built.
    UIGearOption* Slot(int i) const { return eco.shop.options[static_cast<size_t>(i)]; }
    // Null when the slot is empty, so assert on it before reading through it.
    FortInstance* SlotCard(int i) const { return Slot(i)->cardHolder->AttachedCard.Get(); }
    std::string Price(int i) const { return Slot(i)->priceText->text; }
    std::string Name(int i) const { return Slot(i)->nameText->text; }
    // Writes the balance directly and then raises the change event by hand, so that listeners
    // refresh as they would after a real change.
    void SetCoins(float c) {
        coins()->coins = c;
        coins()->OnmoneyValueChanged.Invoke();
    }
    // Puts one combatant on each side and starts the wave directly instead of clicking FIGHT, so
    // the pointer stays free for a drag already under way.
    void EnterCombat() {
        AddCombatant(CharacterTeam::Player);
        AddCombatant(CharacterTeam::Enemy);
        rt.Step();
        gm->OnWaveStart();
    }
};

// A tutorial that queues one fixed roll when the roll first asks.
struct QueuedRollTutorial : IShopTutorial {
    // One entry per slot, in slot order; a null entry is a gap.
    std::vector<const BuildingData*> roll;
    std::vector<TutorialGearDefinition> forced;
    // When false, no roll is queued and the shop is told there are none, which leaves the choice
    // to the forced list.
    bool configured = true;
    // Set on the first request, so later rolls are not overridden again.
    bool queued = false;
    bool HasConfiguredShopOverrideRolls() const override { return configured; }
    void QueueShopOverridesIfNeeded(GearSelectorManager& s) override {
        if (queued || !configured) return;
        queued = true;
        s.ClearOverrideRolls();
        s.QueueOverrideRoll(roll);
    }
    const std::vector<TutorialGearDefinition>& forcedGearDefinitions() const override {
        return forced;
    }
};

}  // namespace

TEST_F(ShopTest, ArrangingShowsThreeCardsWithPriceAndTroopNameAndTheFightButton) {
    int shown = 0;
    // Subscribed before the match is built, because the shop opens while it is being built.
    auto token = UIGearPurchase::OShopActive().Subscribe([&] { ++shown; });
    BuildMatch();
    // The handler refers to a local counter and the event is reached through a static function, so
    // the subscription must not outlive the test.
    UIGearPurchase::OShopActive().Unsubscribe(token);
    ASSERT_EQ(gm->state, GameState::CardsArrange);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shop()->gameObject().activeSelf());
    EXPECT_TRUE(eco.shop.fightButton->gameObject().activeSelf());
    EXPECT_EQ(eco.shop.fightButton->gameObject().name, "FightButton");
    EXPECT_EQ(eco.shop.rerollButton->gameObject().name, "RerollButton");
    ASSERT_EQ(eco.shop.options.size(), 3u);

    // Two building types: the roll gives both, the third slot repeats one of them.
    std::set<std::string> kinds;
    for (int i = 0; i < 3; ++i) {
        FortInstance* card = SlotCard(i);
        ASSERT_NE(card, nullptr) << i;
        EXPECT_FALSE(card->draggableItem->isPurchased);
        EXPECT_EQ(Price(i), std::to_string(card->buildingData->buildingCost));
        EXPECT_EQ(Name(i), card->buildingData->spawnedItem->troopName);
        kinds.insert(card->buildingData->id);
    }
    // Three cards collapse to two ids in the set, so both types were offered and one of them
    // twice.
    EXPECT_EQ(kinds, (std::set<std::string>{"sworder_player", "archer_player"}));
    EXPECT_LE(shop()->selectedBuildingType[0]->buildingCost,
              shop()->selectedBuildingType[1]->buildingCost);
    EXPECT_EQ(shop()->RerollPriceText->text, "10");
}

// The price follows 10, 15, 20, 25: each paid reroll adds 5 and raises the level by one.
TEST_F(ShopTest, RerollCostsItsPriceWhichGrowsByFive) {
    BuildMatch();
    SetCoins(10);
    // A balance equal to the price is enough.
    EXPECT_TRUE(shop()->RerollButton->interactable);
    // Three cards go back and three are taken out, so the idle count must come out unchanged.
    const int idleBefore = IdleCards();
    shop()->ReRoll();
    EXPECT_EQ(coins()->coins, 0.0f);
    EXPECT_EQ(shop()->RerollPrice, 15);
    EXPECT_EQ(shop()->RerollLevel, 1);
    EXPECT_EQ(shop()->RerollPriceText->text, "15");
    EXPECT_FALSE(shop()->RerollButton->interactable);
    // The old offer went back to the pool and a new one stands on the slots.
    EXPECT_EQ(IdleCards(), idleBefore);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(SlotCard(i), nullptr);

    shop()->ReRoll();  // too poor: nothing
    EXPECT_EQ(shop()->RerollPrice, 15);
    SetCoins(100);
    shop()->ReRoll();
    shop()->ReRoll();
    // The two rerolls cost 15 and 20, leaving 65 of the 100 coins; the refused one before them
    // neither charged nor raised the price.
    EXPECT_EQ(coins()->coins, 100.0f - 15.0f - 20.0f);
    EXPECT_EQ(shop()->RerollPrice, 25);
    shop()->ResetReroll();
    EXPECT_EQ(shop()->RerollPrice, 10);
    EXPECT_EQ(shop()->RerollLevel, 0);
    // The match phase never resets the price.
    gameData.rerollCost = 0;
    // A configured cost of 0 does not make rerolls free; the base price still reads 10.
    EXPECT_EQ(shop()->GetConfiguredBaseRerollPrice(), 10);
}

// Locks are counted: two locks and one release leave one, so the button stays off until the second
// release.
TEST_F(ShopTest, MergeLocksKeepTheRerollButtonOffUntilAllAreReleased) {
    BuildMatch();
    // Plenty of coins, so only the lock can be what turns the button off.
    SetCoins(100);
    shop()->SetMergeInteractableLock(true);
    shop()->SetMergeInteractableLock(true);
    shop()->SetMergeInteractableLock(false);
    EXPECT_FALSE(shop()->RerollButton->interactable);
    shop()->SetMergeInteractableLock(false);
    EXPECT_TRUE(shop()->RerollButton->interactable);
    // One release too many must leave the count at 0; at -1 it would cancel out the next lock.
    shop()->SetMergeInteractableLock(false);
    EXPECT_EQ(shop()->mergeInteractableLockCount(), 0);
    EXPECT_TRUE(shop()->RerollButton->interactable);
}

TEST_F(ShopTest, FightButtonStartsCombatWhichTakesBackUnsoldCards) {
    BuildMatch();
    AddCombatant(CharacterTeam::Player);
    AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    // Counted once the combatants are in, so the difference below comes from the fight starting.
    const int idle = IdleCards();
    Click(ScreenOf(*eco.shop.fightButton->gameObject().GetComponent<engine::RectTransform>()));
    ASSERT_EQ(gm->state, GameState::Combat);
    EXPECT_FALSE(shop()->gameObject().activeSelf());
    EXPECT_FALSE(eco.shop.fightButton->gameObject().activeSelf());
    EXPECT_EQ(IdleCards(), idle + 3);
    EXPECT_TRUE(shop()->spawnedGearObjects.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SlotCard(i), nullptr);
        EXPECT_EQ(Price(i), "");
        EXPECT_EQ(Name(i), "");
    }
}

TEST_F(ShopTest, ABoughtCardIsThePlayersAndStaysWhenTheShopCloses) {
    BuildMatch();
    SetCoins(50);
    // Card and price are kept now, because the slot is empty after the purchase.
    FortInstance* card = SlotCard(0);
    const int price = card->cardPrice;
    GridHolder* target = PlayerCell(0);
    DragScreen(ScreenOf(card->transform().position()), ScreenOf(target->transform().position()));
    ASSERT_EQ(target->AttachedCard.Get(), card);
    EXPECT_TRUE(card->draggableItem->isPurchased);
    EXPECT_EQ(coins()->coins, 50.0f - static_cast<float>(price));
    // Of the three offered cards only the two unsold ones are still the shop's to take back.
    EXPECT_EQ(shop()->spawnedGearObjects.size(), 2u);
    EXPECT_EQ(SlotCard(0), nullptr);
    EXPECT_EQ(Price(0), "");

    EnterCombat();
    EXPECT_EQ(target->AttachedCard.Get(), card);
    EXPECT_TRUE(card->gameObject().activeSelf());
}

TEST_F(ShopTest, ACardTooDearForTheBalanceGoesBackToItsSlot) {
    BuildMatch();
    FortInstance* card = SlotCard(0);
    // One coin short, the closest balance that must still be refused.
    SetCoins(static_cast<float>(card->cardPrice - 1));
    DragScreen(ScreenOf(card->transform().position()),
               ScreenOf(PlayerCell(0)->transform().position()));
    EXPECT_EQ(SlotCard(0), card);
    EXPECT_EQ(PlayerCell(0)->AttachedCard.Get(), nullptr);
    EXPECT_EQ(coins()->coins, static_cast<float>(card->cardPrice - 1));
    EXPECT_EQ(Price(0), std::to_string(card->cardPrice));
    StepSeconds(0.25);  // the labels fade back in
    EXPECT_FLOAT_EQ(Slot(0)->priceText->alpha(), 1.0f);
}

TEST_F(ShopTest, CombatStartingMidDragPutsTheCardBackBeforeTakingItBack) {
    BuildMatch();
    SetCoins(50);
    FortInstance* card = SlotCard(1);
    const glm::vec2 from = ScreenOf(card->transform().position());
    // The drag is injected by hand, since it has to be still in progress when combat starts.
    input->InjectPointerMove(from);
    input->InjectPointerDown(from);
    rt.Step();
    input->InjectPointerMove(ScreenOf(PlayerCell(0)->transform().position()));
    rt.Step();
    ASSERT_TRUE(card->draggableItem->isBeingDragged);
    EnterCombat();
    EXPECT_FALSE(card->draggableItem->isBeingDragged);
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_FALSE(drag()->isDragging);
    // Releasing over a free cell afterwards buys and places nothing.
    input->InjectPointerUp(ScreenOf(PlayerCell(0)->transform().position()));
    rt.Step();
    EXPECT_EQ(PlayerCell(0)->AttachedCard.Get(), nullptr);
    EXPECT_EQ(coins()->coins, 50.0f);
    EXPECT_FALSE(card->gameObject().activeSelf());
}

TEST_F(ShopTest, AQueuedRollWithAGapLeavesThatSlotEmptyWithoutRandomFill) {
    QueuedRollTutorial tutorial;
    beforeController = [&] {
        const BuildingsDataAll& all = *content->buildings;
        // The roll is filled before the tutorial is registered, so the shop cannot ask for it
        // while it is empty.
        tutorial.roll = {all.GetBuildingData(BuildingType::Archer, CharacterTeam::Player), nullptr,
                         all.GetBuildingData(BuildingType::Sworder, CharacterTeam::Player)};
        IShopTutorial::Register(&tutorial);
    };
    BuildMatch();
    // Unregistered ahead of the assertions: a failing ASSERT leaves the test at once, and the
    // registered address would then point at a dead local.
    IShopTutorial::Unregister(&tutorial);
    ASSERT_NE(SlotCard(0), nullptr);
    EXPECT_EQ(SlotCard(0)->buildingData->type, BuildingType::Archer);
    EXPECT_EQ(SlotCard(1), nullptr);
    EXPECT_EQ(Price(1), "");
    ASSERT_NE(SlotCard(2), nullptr);
    EXPECT_EQ(SlotCard(2)->buildingData->type, BuildingType::Sworder);
}

TEST_F(ShopTest, ForcedTutorialCardsMakeTheWholeOffer) {
    QueuedRollTutorial tutorial;
    tutorial.configured = false;
    tutorial.forced = {{BuildingType::Archer}};
    IShopTutorial::Register(&tutorial);
    BuildMatch();
    IShopTutorial::Unregister(&tutorial);
    // A single forced card gives a single pick, and the other two slots stay empty instead of
    // being filled at random.
    ASSERT_EQ(shop()->selectedBuildingType.size(), 1u);
    EXPECT_EQ(SlotCard(0)->buildingData->type, BuildingType::Archer);
    EXPECT_EQ(SlotCard(1), nullptr);
    EXPECT_EQ(SlotCard(2), nullptr);
}

TEST(ShopLabels, PricesAndNamesOfAnOption) {
    BuildingData free;
    free.buildingCost = 0;
    EXPECT_EQ(UIGearOption::GetCardDisplayPrice(nullptr, &free), "Free");
    // Missing building data reads the same as a cost of 0.
    EXPECT_EQ(UIGearOption::GetCardDisplayPrice(nullptr, nullptr), "Free");
    free.buildingCost = 25;
    EXPECT_EQ(UIGearOption::GetCardDisplayPrice(nullptr, &free), "25");
    ItemData troop;
    troop.id = "player_sworder";
    // A name of blanks counts as no name, so the label falls back to the troop's id.
    troop.troopName = "  ";
    free.spawnedItem = &troop;
    EXPECT_EQ(UIGearOption::GetCardDisplayName(&free), "player_sworder");
    troop.troopName = "Knight";
    EXPECT_EQ(UIGearOption::GetCardDisplayName(&free), "Knight");
    // Without a troop there is neither name nor id to show, and the label is empty.
    free.spawnedItem = nullptr;
    EXPECT_EQ(UIGearOption::GetCardDisplayName(&free), "");
}

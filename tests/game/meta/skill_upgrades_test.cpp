// Lasting improvements bought between matches: permanent troop upgrades paid in diamonds, the
// skill track paid in persistent coins (and what it does once bought out), the price ladder,
// and the level-up pop-up.
#include <gtest/gtest.h>

#include "engine/ui/custom_image_slider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/content/item_data.h"
#include "game/core/coin_manager_global.h"
#include "game/core/coins_manager.h"
#include "game/core/diamond_manager.h"
#include "game/meta/level_up_displayer.h"
#include "game/meta/skills_container.h"
#include "game/meta/skills_manager.h"
#include "game/meta/upgrade_button_data.h"
#include "game/meta/upgrades_button.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// One entry per skill type. The same configuration feeds the registry in SetUp() and PlayerBonus()
// further down, so both work from equal data.
MetaConfig Skills() {
    MetaConfig m;
    m.skills[0] = {"Attack", 0, SkillsType::Attack, "sword_icon"};
    m.skills[1] = {"Max Health", 1, SkillsType::MaxHealth, "ui_heart"};
    m.skills[2] = {"Defence", 2, SkillsType::Defence, "ui_shield"};
    return m;
}

ItemData Troop(float health, int upgradeIndex) {
    ItemData d;
    d.id = "troop";
    d.buffsAndParams.TotalHealth = d.buffsAndParams.Health = health;
    d.buffsAndParams.AttacksDamage = 10;
    d.upgradableStatsParam = UpgradableStatsParam{upgradeIndex};
    return d;
}

// The coin, diamond and skill managers exist before any button or track is built, because those
// read balances and skill levels and listen for changes as soon as they start.
class SkillUpgrades : public game::testing::RuntimeFixture {
  protected:
    void SetUp() override {
        OpenEmptyScene(2);
        coins = Add<CoinManagerGlobal>("Coins");
        diamonds = Add<diamondManager>("Diamonds");
        registry = Add<SkillsManager>("Skills");
        registry->Configure(Skills());
    }

    engine::Text* Label(const char* name) { return Add<engine::Text>(name); }
    engine::Button* MakeButton(const char* name) {
        auto* go = scene->CreateObject(name);
        auto* img = go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        b->SetTargetGraphic(img);
        return b;
    }

    // The fields are filled in before the step, as Start reads them. Only the address of the item
    // is kept, so a test must pass a named object and not a temporary.
    UpgradesButton* Upgrade(const ItemData& item, ItemData::UpgradeType type, int price,
                            int factor) {
        auto* u = Add<UpgradesButton>("Upgrade");
        u->upgradableStatsParam = &item;
        u->upgradetype = type;
        u->defaultPrice = price;
        u->priceIncreaseFactor = factor;
        u->upgradeButton = MakeButton("Upgrade Button");
        u->healthText = Label("Value");
        u->upgradeCostText = Label("Price");
        u->perktest = Label("Stat");
        rt.Step();  // Start: binds and refreshes
        return u;
    }

    // A track of `cards` cards priced `prices`, shown as the panel shows it.
    SkillsContainerManager* Track(int cards, std::vector<int> prices) {
        auto* t = Add<SkillsContainerManager>("Track");
        t->SkillLevelValues = std::move(prices);
        t->UpgradeButton = MakeButton("Buy");
        t->InstaPoints = Label("Price");
        t->handTutorial = scene->CreateObject("Hand");
        auto* bar = scene->CreateObject("Bar");
        bar->AddComponent<engine::RectTransform>();
        t->Slider = bar->AddComponent<engine::CustomImageSlider>();
        t->Slider->endvalue = 100;
        for (int i = 0; i < cards; ++i) {
            auto* c = Add<SkillsContainer>("Card");
            c->LevelText = Label("Level");
            c->PerkTextPercent = Label("Percent");
            c->PerkTextType = Label("Type");
            c->PerkLevelText = Label("Rank");
            c->Icon = Add<engine::Image>("Icon");
            c->Filled = scene->CreateObject("Filled");
            t->SkillContainers.emplace_back(c);
        }
        // The step lets the components start. AssignSkills() then gives the cards their skill and
        // rank, and Initialize() shows price and progress for the saved level.
        rt.Step();
        t->AssignSkills();
        t->Initialize();
        return t;
    }

    CoinManagerGlobal* coins = nullptr;
    diamondManager* diamonds = nullptr;
    SkillsManager* registry = nullptr;
};

}  // namespace

TEST_F(SkillUpgrades, APermanentUpgradeFollowsTheWorkedExample) {
    const ItemData item = Troop(200, 4);
    UpgradesButton* u = Upgrade(item, ItemData::UpgradeType::Health, 10, 5);
    // A fresh profile: level 1, priced defaultPrice + priceIncreaseFactor.
    EXPECT_EQ(u->currentLevel, 1);
    // The price is defaultPrice + level x priceIncreaseFactor: 10 + 1 x 5 = 15 now, and 10 + 2 x 5
    // = 20 after the purchase.
    EXPECT_EQ(u->currentPrice, 15);
    EXPECT_EQ(u->upgradeCostText->text, "15");
    EXPECT_EQ(u->healthText->text, "200");
    EXPECT_EQ(u->perktest->text, "Health");
    EXPECT_FALSE(u->upgradeButton->interactable);
    // The diamond change event makes it buyable.
    diamonds->AddDiamonds(16);
    // No step or manual refresh runs in between, so the button must react to the change event
    // itself.
    EXPECT_TRUE(u->upgradeButton->interactable);
    u->upgradeButton->Press();
    EXPECT_EQ(diamondManager::Diamond(), 1);
    // The bonus is 20 % of the base 200. It is kept apart from the item's own stat, and the label
    // shows the sum, 240.
    EXPECT_FLOAT_EQ(item.upgradableStatsParam->HealthUpgrade(), 40);
    EXPECT_EQ(u->currentLevel, 2);
    EXPECT_EQ(u->currentPrice, 20);
    EXPECT_EQ(u->healthText->text, "240");
    EXPECT_FALSE(u->upgradeButton->interactable);
    // A press without the diamonds buys nothing.
    u->OnUpgradeButtonClicked();
    // Calling the handler directly goes past the disabled button, so the handler has to check the
    // balance on its own: 1 diamond does not cover 20.
    EXPECT_EQ(diamondManager::Diamond(), 1);
    EXPECT_EQ(item.upgradableStatsParam->CurrentHealthLevel(), 2);
}

TEST_F(SkillUpgrades, UpgradeBonusesNeverFallBelowZero) {
    const ItemData item = Troop(100, 2);
    item.upgradableStatsParam->SetHealthUpgrade(30);
    item.upgradableStatsParam->ApplyHealthUpgrade(-50, 100);  // 30 - 50 clamps to 0
    EXPECT_FLOAT_EQ(item.upgradableStatsParam->HealthUpgrade(), 0);
    // The level still rises by one although the bonus was clamped. Level and bonus are counted
    // separately.
    EXPECT_EQ(item.upgradableStatsParam->CurrentHealthLevel(), 2);
    item.upgradableStatsParam->ApplyDamageUpgrade(-400, 25);
    EXPECT_FLOAT_EQ(item.upgradableStatsParam->AttackDamage(), 0);
}

TEST_F(SkillUpgrades, SixCardsTeachTheSkillsInTurnWithTheirRanks) {
    SkillsContainerManager* t = Track(6, {0, 10, 20, 30, 40, 50});
    // Skills repeat every three cards and the rank rises with each round. The card at index 4 is
    // the second in its round, so it teaches MaxHealth at rank 2 and shows 2 x 10 %.
    const SkillsType expected[] = {SkillsType::Attack, SkillsType::MaxHealth, SkillsType::Defence,
                                   SkillsType::Attack, SkillsType::MaxHealth, SkillsType::Defence};
    const char* percents[] = {"10%", "10%", "10%", "20%", "20%", "20%"};
    for (size_t i = 0; i < 6; ++i) {
        SkillsContainer* c = t->SkillContainers[i].Get();
        EXPECT_EQ(c->SkillType, expected[i]) << i;
        EXPECT_EQ(c->Level, i < 3 ? 1 : 2) << i;
        EXPECT_EQ(c->PerkTextPercent->text, percents[i]) << i;
        EXPECT_EQ(c->LevelText->text, "LVL " + std::to_string(i + 1));
        EXPECT_EQ(c->PerkTextType->text, std::string(ToString(expected[i])));
    }
}

TEST_F(SkillUpgrades, TheTrackIsPaidInPersistentCoinsAndFollowsTheirChanges) {
    auto* match = Add<CoinsManager>("Match Coins");
    match->coins = 1000;  // in-match coins buy nothing here
    SkillsContainerManager* t = Track(6, {0, 40, 60, 80, 100, 120});
    // A free card shows "Free" and the hand, and is always affordable.
    EXPECT_EQ(t->InstaPoints->text, "Free");
    EXPECT_TRUE(t->handTutorial->activeSelf());
    EXPECT_TRUE(t->UpgradeButton->interactable);
    t->UpgradeButton->Press();
    // The track level counts purchases from 0, while a skill starts at level 1. The free card
    // therefore brings the track to 1 and Attack to 2.
    EXPECT_EQ(SkillsContainerManager::CurrentLevel(), 1);
    EXPECT_EQ(registry->GetSkill(SkillsType::Attack)->Level(), 2);
    // The label reads balance/price, and the price is already that of the second card.
    EXPECT_EQ(t->InstaPoints->text, "0/40");
    EXPECT_FALSE(t->handTutorial->activeSelf());
    EXPECT_FALSE(t->UpgradeButton->interactable);
    // A press without the coins buys nothing.
    t->LevelUp();
    EXPECT_EQ(SkillsContainerManager::CurrentLevel(), 1);
    // The persistent coin event brings the button back.
    coins->AddCoins(100);
    EXPECT_TRUE(t->UpgradeButton->interactable);
    EXPECT_EQ(t->InstaPoints->text, "100/40");
    t->UpgradeButton->Press();
    // 100 - 40 leaves 60, which is exactly the next price. The purchase after this one checks that
    // an equal balance is enough.
    EXPECT_EQ(CoinManagerGlobal::Coins(), 60);
    EXPECT_FLOAT_EQ(match->coins, 1000);
    t->UpgradeButton->Press();
    EXPECT_EQ(CoinManagerGlobal::Coins(), 0);
    EXPECT_EQ(SkillsContainerManager::CurrentLevel(), 3);
    // Three of six bought: half the bar.
    EXPECT_FLOAT_EQ(t->Progress(), 0.5f);
    // The fill is a fraction from 0 to 1, even though the slider's endvalue is set to 100.
    EXPECT_FLOAT_EQ(t->Slider->currentFillValue, 0.5f);
    EXPECT_EQ(registry->GetSkill(SkillsType::MaxHealth)->Level(), 2);
    EXPECT_EQ(registry->GetSkill(SkillsType::Defence)->Level(), 2);
    // Cards below the track level are completed. At level 3 that is index 0 to 2, and index 3 is
    // the next one to buy.
    EXPECT_TRUE(t->SkillContainers[2]->completed());
    EXPECT_FALSE(t->SkillContainers[3]->completed());
}

TEST_F(SkillUpgrades, ABoughtOutTrackShowsCompleteAndBuysNothingMore) {
    coins->AddCoins(500);
    SkillsContainerManager* t = Track(3, {0, 10, 20, 30, 40});  // more prices than cards
    // Five attempts on three cards: the last two must change neither level nor balance.
    for (int i = 0; i < 5; ++i)
        t->LevelUp();
    EXPECT_EQ(SkillsContainerManager::CurrentLevel(), 3);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(t->InstaPoints->text, "Complete");
    EXPECT_FALSE(t->UpgradeButton->interactable);
    // Only 0 + 10 + 20 was paid out of 500; the prices without a card are ignored.
    EXPECT_EQ(CoinManagerGlobal::Coins(), 470);
    // -1 says that there is no next price. It must not be mistaken for 0, which stands for a free
    // card.
    EXPECT_EQ(t->NextPrice(), -1);
    // Fewer prices than cards: the track ends with its last price.
    SetUp();
    // The level is saved before the track is built, because the track takes its state from the
    // store when it is initialised.
    SkillsContainerManager::SetCurrentLevel(2);
    SkillsContainerManager* short_ = Track(4, {0, 0});
    EXPECT_TRUE(short_->IsComplete());
    // Both prices are 0, so the balance could not stop this purchase. Only the end of the track
    // does.
    short_->LevelUp();
    EXPECT_EQ(SkillsContainerManager::CurrentLevel(), 2);
}

TEST_F(SkillUpgrades, SkillsAddTenPercentPerBoughtLevelInFloatingPoint) {
    // The authored integer formula: level 3 on 250 gives 3 x 2 x 10 = 60, and nothing below 100.
    registry->GetSkill(SkillsType::Attack)->SetLevel(3);
    // The division is done in whole numbers: 250 / 100 gives 2, while 99 / 100 gives 0 and the
    // skill adds nothing.
    EXPECT_EQ(registry->GetSkillValue(SkillsType::Attack, 250), 60);
    EXPECT_EQ(registry->GetSkillValue(SkillsType::Attack, 99), 0);
    // What reaches combat: (L - 1) x 10 %, whatever the stat's size.
    EXPECT_FLOAT_EQ(registry->GetSkillPercent(SkillsType::Attack), 20.0f);
    EXPECT_FLOAT_EQ(registry->GetSkillPercent(SkillsType::MaxHealth), 0.0f);
    registry->GetSkill(SkillsType::Defence)->SetLevel(0);  // a corrupt level adds nothing
    // The plain formula would give (0 - 1) x 10 = -10 here, so the result is held at 0 and a
    // damaged save cannot weaken the hero.
    EXPECT_FLOAT_EQ(registry->GetSkillPercent(SkillsType::Defence), 0.0f);
    // Called on the class with just the configuration, and it must agree with what the registry
    // reports for the same saved levels.
    const LastingBonus b = SkillsManager::PlayerBonus(Skills());
    EXPECT_FLOAT_EQ(b.attackPercent, 20.0f);
    EXPECT_FLOAT_EQ(b.maxHealthPercent, 0.0f);

    // On a unit of attack 10, health 80, armour 15: +20 % attack, +10 % health, +10 % armour.
    ItemData d = Troop(80, 9);
    d.buffsAndParams.Armour = 15;
    BuffsAndParams block(&d, 0);
    // The order is attack, maximum health, armour. Percentages are taken from the unit's own
    // stats: 10 becomes 12 and 80 becomes 88.
    block.ApplyLastingBonus({20.0f, 10.0f, 10.0f});
    EXPECT_FLOAT_EQ(block.AttacksDamage, 12.0f);
    EXPECT_FLOAT_EQ(block.TotalHealth, 88.0f);
    EXPECT_FLOAT_EQ(block.Health, 88.0f);  // a fresh unit is at full health
    // The bonus is rounded and not the sum: 1.5 becomes 2 and 15 + 2 is 17, whereas 16.5 would
    // have been rounded to 16.
    EXPECT_EQ(block.Armour, 17);           // + 1.5, rounded half to even
}

TEST(PriceLadder, FollowsTheWorkedExample) {
    auto store = game::testing::OpenMemoryStore();
    // This test has no fixture, so it binds its own store. The declaration order matters: on
    // leaving, the runtime goes first, then the binding, then the store.
    ScopedSaveStore bind(*store);
    engine::Runtime rt;
    rt.scenes.Register(0, "S", nullptr);
    rt.scenes.LoadScene(0);
    rt.Step();
    auto* b = rt.scenes.activeScene()->CreateObject("Ladder")->AddComponent<UpgradeButtonData>();
    b->priceBase = 40;
    b->pricegrowthFactor = 10;
    b->DefaultPrice = 100;
    b->index = 2;
    // The list starts at DefaultPrice, and each step is priceBase plus a growing multiple of
    // pricegrowthFactor: 40 + 10, 40 + 20 and so on, which gives 100, 150, 210.
    EXPECT_EQ(b->CalculateNextPrices(5), (std::vector<float>{100, 150, 210, 280, 360}));
    b->OnClick();
    // 140 is DefaultPrice plus priceBase, 100 + 40.
    EXPECT_FLOAT_EQ(b->priceCurrent(), 140);
    EXPECT_EQ(b->LevelCurrent(), 2);
    // Price and level are saved under separate keys that both carry the index 2. Changing how the
    // keys are built would lose the progress of existing saves.
    EXPECT_TRUE(store->HasKey("priceCurrent21"));
    EXPECT_TRUE(store->HasKey("LevelCurrent2"));
    b->UpdateNextPrices();
    // At level 2 the steps begin one multiple later, 40 + 20 instead of 40 + 10, so the second
    // price is 160 where it was 150.
    EXPECT_EQ(b->NextPrices, (std::vector<float>{100, 160, 230, 310, 400}));
    b->UpgradeType = UpgradeType::Defence;
    b->upgradeFactor = 3;
    b->PerkText = rt.scenes.activeScene()->CreateObject("Perk")->AddComponent<engine::Text>();
    b->Pricetxt = rt.scenes.activeScene()->CreateObject("Price")->AddComponent<engine::Text>();
    b->initializeButton();
    // The text shows the present value and the one after a purchase, which is higher by the
    // upgradeFactor of 3.
    EXPECT_EQ(b->PerkText->text, "0 => 3");
    EXPECT_EQ(b->Pricetxt->text, "Free");
}

TEST_F(SkillUpgrades, TheLevelUpPopUpShowsTheRiseAndContinuesOnce) {
    auto* go = scene->CreateObject("Level Up");
    auto* popup = go->AddComponent<LevelUpDisplayer>();
    // Adding the component is enough to hide the object, and Initialize() is what brings it back.
    EXPECT_FALSE(go->activeSelf());  // hidden from the start
    popup->previousLevelText = Label("Before");
    popup->currentLevelText = Label("After");
    popup->continueButton = MakeButton("Continue");
    int continued = 0;
    popup->OnContinue.Subscribe([&] { ++continued; });
    popup->Initialize(1, 2);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(popup->previousLevelText->text, "1");
    EXPECT_EQ(popup->currentLevelText->text, "2");
    popup->continueButton->Press();
    popup->continueButton->Press();
    // Calling the handler directly goes past the button. The pop-up has already closed, so the
    // event must not fire again, or its listeners would carry out the level-up twice.
    popup->HandleContinue();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(go->activeSelf());
}

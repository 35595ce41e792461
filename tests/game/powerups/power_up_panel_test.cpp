// The powerup panel: opening shows the offer on the cards (and nothing on slots past it), the
// shuffle price grows within an opening and starts again after a purchase, a purchase happens
// only when it is paid, closes the panel and leaves it deaf meanwhile, and Skip closes it
// without buying. Cards show their price band and their stars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/coins_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/power_up_container.h"
#include "support/runtime_fixture.h"

namespace game::testing {
namespace {

// Builds a powerup panel with three cards by hand and plays it through its buttons and handlers. A
// test hands definitions to the offer manager, sets the balance and then calls Init, which lays
// the offer out on the cards. Purchases and shuffles take coins from the shared CoinsManager,
// while the panel's callbacks are recorded in opened, purchases and closes. Game time moves only
// when a test steps it, so the state during closing can be checked before the panel is gone.
class Panel : public RuntimeFixture {
  protected:
    CoinsManager* coins = nullptr;
    PowerupsManager* offers = nullptr;
    ParametersManager* params = nullptr;
    PowerUpContainer* panel = nullptr;
    // Same order as the panel's own powerupCards, so cards[i] is the panel's slot i.
    std::vector<PowerupCard*> cards;
    int opened = 0, purchases = 0;
    // One entry per close, true after a purchase, so a comparison checks both how often the panel
    // closed and why.
    std::vector<bool> closes;

    void SetUp() override {
        // Registered before the base set-up, so the runtime already has it when the objects below
        // are created.
        rt.AddSystem(std::make_unique<engine::TweenSystem>());
        RuntimeFixture::SetUp();
        // A fixed seed keeps random draws the same from run to run.
        engine::Random::Seed(3);
        coins = Add<CoinsManager>("Coins");
        offers = Add<PowerupsManager>("Offers");
        params = Add<ParametersManager>("Params");
        // The table needs its full size, since lookups in a shorter one return null. Only type and
        // icon are filled in, and the numbered icon names let a test tell which entry a card read.
        params->powerupParameters.resize(kUpgradeTypeCount);
        for (int i = 0; i < kUpgradeTypeCount; ++i) {
            PowerupParameter& p = params->powerupParameters[static_cast<size_t>(i)];
            p.type = static_cast<UpgradeType>(i);
            p.icon = "icon_" + std::to_string(i);
        }
        offers->parametersManager = params;

        engine::GameObject* holder = scene->CreateObject("PanelHolder");
        // The container sits on the holder and not on the root, so hiding the root leaves the
        // container itself active.
        panel = holder->AddComponent<PowerUpContainer>();
        engine::GameObject* root = engine::CreateUiObject("Root", &holder->transform());
        panel->panelRoot = root;
        panel->panelGroup = root->AddComponent<engine::CanvasGroup>();
        panel->powerupManager = offers;
        panel->playerParams = params;
        for (int i = 0; i < 3; ++i)
            cards.push_back(Card(*root, i));
        panel->ShuffleButton = Button(*root, "Shuffle");
        panel->ShufflePriceText = Label(panel->ShuffleButton->transform(), "Price");
        panel->SkipButton = Button(*root, "Skip");
        panel->onOpened = [this] { ++opened; };
        panel->onItemPurchased = [this] { ++purchases; };
        panel->onClosed = [this](bool bought) { closes.push_back(bought); };
        // The panel starts hidden, and one step runs before any test opens it with Init.
        root->SetActive(false);
        rt.Step();
    }

    static engine::Text* Label(engine::Transform& parent, const char* name) {
        engine::GameObject* go = engine::CreateUiObject(name, &parent);
        return go->AddComponent<engine::Text>();
    }
    static engine::Button* Button(engine::GameObject& parent, const char* name) {
        engine::GameObject* go = engine::CreateUiObject(name, &parent.transform());
        // The image has to exist before it can be made the button's target graphic.
        auto* img = go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        b->SetTargetGraphic(img);
        return b;
    }
    // Builds one card with the widgets it writes to and links it both ways: the card knows its
    // container, and the container lists the card.
    PowerupCard* Card(engine::GameObject& parent, int i) {
        engine::GameObject* go =
            engine::CreateUiObject("PowerupCard_" + std::to_string(i), &parent.transform());
        auto* card = go->AddComponent<PowerupCard>();
        card->cardRect = go->GetComponent<engine::RectTransform>();
        card->canvasdata = go->AddComponent<engine::CanvasGroup>();
        card->cardBG = go->AddComponent<engine::Image>();
        card->buyButton = go->AddComponent<engine::Button>();
        card->TitleText = Label(go->transform(), "Title");
        card->PriceText = Label(go->transform(), "Price");
        card->PercentIncreaseText = Label(go->transform(), "Amount");
        engine::GameObject* icon = engine::CreateUiObject("Icon", &go->transform());
        card->IconImage = icon->AddComponent<engine::Image>();
        engine::GameObject* stars = engine::CreateUiObject("Stars", &go->transform());
        card->StarsData = stars;
        for (int k = 0; k < 5; ++k) {
            engine::GameObject* s = engine::CreateUiObject("Star", &stars->transform());
            // Despite its name, the list holds all five stars; a star counts as lit when its
            // toggle is on.
            card->inactiveStars.emplace_back(s->AddComponent<engine::Toggle>());
        }
        card->powerUpContainer = panel;
        panel->powerupCards.emplace_back(card);
        return card;
    }

    // Level is left at its default, which the purchase test expects to be 0. The maximum of 5
    // matches the five stars on a card.
    static PowerupDefinition D(const std::string& name, UpgradeType kind, int price) {
        PowerupDefinition d;
        d.name = name;
        d.upgradeType = kind;
        d.price = price;
        d.priceIncrement = 10;
        d.valueIncrease = 3;
        d.maxLevel = 5;
        return d;
    }
    void Offer(std::vector<PowerupDefinition> defs) { offers->Configure(std::move(defs)); }
    // The event tells listeners about the new balance. Writing coins->coins directly changes the
    // money without that notice, which one test below relies on.
    void SetCoins(float c) {
        coins->coins = c;
        coins->OnmoneyValueChanged.Invoke();
    }
    void Seconds(double s) { rt.StepSeconds(s); }
};

TEST_F(Panel, ShufflingCostsFiftyThenAHundredAndFiftyAgainAfterAPurchase) {
    Offer({D("a", UpgradeType::Armor, 10), D("b", UpgradeType::MaxHealth, 10),
           D("c", UpgradeType::CritChance, 10), D("d", UpgradeType::Lifesteal, 10)});
    SetCoins(500);
    panel->Init();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel->ShufflePriceText->text, "50");
    panel->ShuffleButton->Press();
    EXPECT_FLOAT_EQ(coins->coins, 450);
    EXPECT_EQ(panel->ShufflePriceText->text, "100");
    panel->ShuffleButton->Press();
    EXPECT_FLOAT_EQ(coins->coins, 350);
    // Despite its name, initialPrice holds the price of the next shuffle. It grows by 50 each
    // time: 50 and 100 have been paid, 500 - 150 = 350, and 150 is next.
    EXPECT_EQ(panel->initialPrice, 150);
    Seconds(1.0);
    cards[0]->buyButton->Press();
    EXPECT_FLOAT_EQ(coins->coins, 340);
    // The price starts again at the purchase itself, before the panel has finished closing.
    EXPECT_EQ(panel->initialPrice, 50);
    Seconds(1.0);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(closes, std::vector<bool>{true});
    panel->Init();
    EXPECT_EQ(panel->ShufflePriceText->text, "50");
}

TEST_F(Panel, AShuffleThatCannotBePaidChangesNothing) {
    Offer({D("a", UpgradeType::Armor, 10), D("b", UpgradeType::MaxHealth, 10),
           D("c", UpgradeType::CritChance, 10), D("d", UpgradeType::Lifesteal, 10)});
    SetCoins(40);
    panel->Init();
    EXPECT_FALSE(panel->ShuffleButton->interactable);
    const std::string shown = cards[0]->TitleText->text;
    // The button is disabled at 40 coins, so the handler is called directly to show that it checks
    // the balance itself.
    panel->OnShuffleButtonPressed();
    EXPECT_FLOAT_EQ(coins->coins, 40);
    EXPECT_EQ(panel->initialPrice, 50);
    EXPECT_EQ(cards[0]->TitleText->text, shown);
}

TEST_F(Panel, APurchaseIsPaidFirstAndLeavesThePanelDeafUntilItCloses) {
    Offer({D("a", UpgradeType::Armor, 30), D("b", UpgradeType::MaxHealth, 30),
           D("c", UpgradeType::CritChance, 30)});
    SetCoins(50);
    panel->Init();
    Seconds(1.0);
    // A card that cannot be paid is not claimed, whatever presses it.
    coins->coins = 20;
    // The balance fell without an event, so the card has not been told. The handler must compare
    // the price of 30 with the current 20 coins.
    cards[1]->OnPowerupSelected();
    EXPECT_FLOAT_EQ(coins->coins, 20);
    EXPECT_EQ(cards[1]->upgradeData->level, 0);
    EXPECT_TRUE(panel->isOpen());
    // No event and no frame has run since the balance fell, so the refused attempt itself must
    // leave the card disabled.
    EXPECT_FALSE(cards[1]->canvasdata->interactable);
    SetCoins(50);
    EXPECT_TRUE(cards[1]->canvasdata->interactable);  // the cards follow the balance
    cards[1]->buyButton->Press();
    EXPECT_FLOAT_EQ(coins->coins, 20);
    EXPECT_EQ(cards[1]->upgradeData->level, 1);
    // The purchase is reported at once, while onClosed waits until the closing is over.
    EXPECT_EQ(purchases, 1);
    EXPECT_TRUE(panel->closing());
    EXPECT_FALSE(panel->panelGroup->interactable);
    // Nothing answers while it closes: no second purchase, no shuffle, no skip.
    SetCoins(100);
    // 100 coins would pay for this card at 30 or a shuffle at 50, so the refusals come from the
    // closing state and not from a lack of money.
    cards[0]->OnPowerupSelected();
    panel->OnShuffleButtonPressed();
    panel->Skip();
    EXPECT_FLOAT_EQ(coins->coins, 100);
    EXPECT_EQ(cards[0]->upgradeData->level, 0);
    EXPECT_TRUE(closes.empty());
    Seconds(1.0);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(closes, std::vector<bool>{true});
    // The group must accept input again, or the next opening would show a panel that cannot be
    // used.
    EXPECT_TRUE(panel->panelGroup->interactable);
}

TEST_F(Panel, SkipClosesWithoutBuyingEvenWithNoCoins) {
    Offer({D("a", UpgradeType::Armor, 30), D("b", UpgradeType::MaxHealth, 30)});
    SetCoins(0);
    panel->Init();
    for (PowerupCard* c : cards) {
        // Two definitions on three slots leave one card hidden, and only visible cards are
        // checked.
        if (c->gameObject().activeSelf()) {
            EXPECT_FALSE(c->canvasdata->interactable);
        }
    }
    panel->SkipButton->Press();
    // No time is stepped here: unlike a purchase, Skip closes the panel at once.
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(purchases, 0);
}

TEST_F(Panel, SlotsPastTheOfferAreHidden) {
    Offer({D("a", UpgradeType::Armor, 10), D("b", UpgradeType::MaxHealth, 10),
           D("c", UpgradeType::CritChance, 10)});
    SetCoins(100);
    panel->Init();
    EXPECT_TRUE(cards[2]->gameObject().activeSelf());
    // The offer shrinks from three to one while the panel is open. The two cards already visible
    // must be hidden again, and the single definition is not repeated to fill them.
    offers->Configure({D("only", UpgradeType::Armor, 10)});
    panel->ShufflePowerups();
    EXPECT_TRUE(cards[0]->gameObject().activeSelf());
    EXPECT_EQ(cards[0]->TitleText->text, "only");
    EXPECT_FALSE(cards[1]->gameObject().activeSelf());
    EXPECT_FALSE(cards[2]->gameObject().activeSelf());
}

TEST_F(Panel, CardsShowTheirPriceBandTheirStarsAndTheirKindsIcon) {
    PowerupDefinition d = D("x", UpgradeType::CritChance, 100);
    d.maxLevel = 5;
    d.level = 2;
    Offer({d});
    SetCoins(1000);
    panel->Init();
    PowerupCard* c = cards[0];
    EXPECT_EQ(c->cardBG->sprite, c->greyCard);
    EXPECT_EQ(c->IconImage->sprite, "icon_6");
    EXPECT_EQ(c->PriceText->text, "100");
    // The amount label stays hidden although the definition has a valueIncrease of 3.
    EXPECT_FALSE(c->PercentIncreaseText->gameObject().activeSelf());
    int shown = 0, lit = 0;
    for (const auto& s : c->inactiveStars) {
        shown += s->gameObject().activeSelf();
        lit += s->isOn();
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(lit, 2);
    // The count alone would accept any two stars; level 2 must light the first two from the left
    // of the list.
    EXPECT_TRUE(c->inactiveStars[0]->isOn());
    EXPECT_TRUE(c->inactiveStars[1]->isOn());
    // These values pin the edges of the bands: 100 is still grey, 101 to 299 is silver, and gold
    // begins at exactly 300.
    EXPECT_EQ(c->BackgroundFor(101), c->silverCard);
    EXPECT_EQ(c->BackgroundFor(299), c->silverCard);
    EXPECT_EQ(c->BackgroundFor(300), c->goldenCard);
    // Free says so; one level at most hides the stars.
    PowerupDefinition f = D("free", UpgradeType::Armor, 0);
    f.maxLevel = 1;
    // The card already shows another definition, so its old price and its visible stars have to be
    // replaced.
    c->InitializeThis(&f);
    EXPECT_EQ(c->PriceText->text, "Free");
    EXPECT_FALSE(c->StarsData->activeSelf());
}

}  // namespace
}  // namespace game::testing

/*
 * Runs the panel where powerup cards are bought with coins. Init opens it, draws an offer and
 * slides the cards in; a card's click pays through Spend, claims the powerup and makes the panel
 * close through CloseRoutine, while Skip closes it at once. Both ways end in Finish, which reports
 * through onClosed whether something was bought. The closing_ flag blocks clicks and coin updates
 * while the closing animation runs, and each paid shuffle raises the shuffle price until the panel
 * closes.
 */
#include "game/powerups/power_up_container.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/coins_manager.h"
#include "game/core/haptics.h"
#include "game/powerups/parameters_manager.h"

namespace game {

namespace {

// Cards start at this anchored y and move to 0.
constexpr float kEntranceOffset = 500.0f;
constexpr float kEntranceSeconds = 0.2f;
constexpr float kEntranceStagger = 0.2f;

}  // namespace

// ---- PowerupCard

void PowerupCard::Start() {
    // A second listener would run the purchase twice for one click.
    if (bound_) return;
    bound_ = true;
    if (engine::Button* b = buyButton.Get()) {
        engine::Ref<PowerupCard> self(this);
        b->onClick.AddListener([self] {
            if (self) self->OnPowerupSelected();
        });
    }
}

const std::string& PowerupCard::BackgroundFor(int p) const {
    // The limits are inclusive from below: a price equal to kSilverFrom is already silver, and one
    // equal to kGoldenFrom is golden.
    if (p < kSilverFrom) return greyCard;
    if (p < kGoldenFrom) return silverCard;
    return goldenCard;
}

bool PowerupCard::affordable() const {
    // Uses the card's stored price, so Display has to copy the price from the definition before
    // asking.
    return PowerUpContainer::Coins() >= price;
}

void PowerupCard::InitializeThis(PowerupUpDefinations* a_upgradeData) {
    // Only the pointer is kept, so the definition must outlive its time on the card, and later
    // changes to it show at the next UpdateUI.
    upgradeData = a_upgradeData;
    Display(true);
}

void PowerupCard::UpdateUI() {
    Display(false);
}

// Draws the card from its definition. InitializeThis passes true to enable the buy button for a
// new offer; UpdateUI passes false, so a redraw after a purchase does not make the button usable
// again.
void PowerupCard::Display(bool enableBuy) {
    const PowerupUpDefinations* d = upgradeData;
    if (!d) return;
    if (engine::Text* t = TitleText.Get()) t->SetText(d->name);
    const PowerUpContainer* panel = powerUpContainer.Get();
    const ParametersManager* params = panel ? panel->playerParams.Get() : nullptr;
    const PowerupParameter* entry = params ? params->GetParameterByType(d->upgradeType) : nullptr;
    if (!entry && !enableBuy)
        engine::Log::Warn(
            fmt::format("Parameter for type {0} not found.", ToString(d->upgradeType)));
    // Assigned even without an entry, so the icon of an earlier offer does not stay on a reused
    // card.
    if (engine::Image* icon = IconImage.Get()) icon->sprite = entry ? entry->icon : std::string();
    if (enableBuy)
        if (engine::Button* b = buyButton.Get()) b->interactable = true;

    engine::Text* amount = PercentIncreaseText.Get();
    // percentIncrease holds a percentage or a flat amount depending on the powertype, so it can't
    // be read without knowing the type.
    switch (d->powertype) {
        case PowerupType::PercentIncrement:
            percentIncrease = d->percentIncrease;
            if (amount) amount->SetText(fmt::format("+{0}%", d->percentIncrease));
            break;
        case PowerupType::ValueIncrement:
            percentIncrease = d->valueIncrease;
            if (amount) amount->SetText(fmt::format("+{0}", d->valueIncrease));
            break;
        case PowerupType::Temproary:
            percentIncrease = d->valueIncrease;
            break;
    }

    price = d->price;
    const bool canPay = affordable();
    if (engine::Text* t = PriceText.Get()) {
        t->SetText(price == 0 ? std::string("Free") : fmt::format("{0}", price));
        t->color = canPay ? affordableColor : unaffordableColor;
    }
    // Blocks the card as a whole while coins are short. This is separate from the button's own
    // flag, so gaining coins can unlock a card without touching a button disabled by a purchase.
    if (engine::CanvasGroup* g = canvasdata.Get()) g->interactable = canPay;
    if (engine::Image* bg = cardBG.Get()) bg->sprite = BackgroundFor(price);

    if (engine::GameObject* stars = StarsData.Get()) {
        if (d->maxLevel <= 1) {
            stars->SetActive(false);
        } else {
            stars->SetActive(true);
            // With maxLevel 3 and level 1, the first three stars are visible and only the first is
            // on. A level of 3 turns on all three.
            for (size_t k = 0; k < inactiveStars.size(); ++k)
                if (engine::Toggle* star = inactiveStars[k].Get()) {
                    star->gameObject().SetActive(static_cast<int>(k) < d->maxLevel);
                    // Set without notifying, because this only displays the level and must not
                    // fire the toggles' change listeners.
                    star->SetIsOnWithoutNotify(static_cast<int>(k) < d->level);
                }
        }
    }
    // The amount is carried on the card but never shown: the title says what the card does.
    if (amount) amount->gameObject().SetActive(false);
}

void PowerupCard::OnPowerupSelected() {
    PowerUpContainer* panel = powerUpContainer.Get();
    if (!upgradeData || (panel && panel->closing())) return;
    RequestHaptic(HapticKind::LightImpact);
    // Payment comes before the claim, so a refused payment grants nothing. The redraw then brings
    // the card in line with the current coins.
    if (!PowerUpContainer::Spend(price)) {
        UpdateUI();
        return;
    }
    // Switched off once the coins are spent, so another click during the claim or the closing
    // animation can't buy the card again.
    if (engine::Button* b = buyButton.Get()) b->interactable = false;
    // A card with a panel uses that panel's manager, and a card without one uses the global
    // instance. The coins are already gone here, so with no manager the static Claim still applies
    // the powerup.
    if (PowerupsManager* manager =
            panel ? panel->powerupManager.Get() : PowerupsManager::Instance())
        manager->Claim(*upgradeData);
    else
        PowerupsManager::Claim(*upgradeData, nullptr);
    UpdateUI();
    if (panel) {
        // Must come before closing: CloseAndStartWave hands the selected card to the routine,
        // which treats it differently from the others.
        panel->OnPowerupCardSelected(this);
        panel->CloseAndStartWave();
    }
}

void PowerupCard::ApplyPowerUpEffect() {
    const PowerupUpDefinations* d = upgradeData;
    const PowerUpContainer* panel = powerUpContainer.Get();
    ParametersManager* params = panel ? panel->playerParams.Get() : ParametersManager::Instance();
    if (!d || !params) return;
    if (d->powertype == PowerupType::PercentIncrement)
        params->IncreaseByPercent(d->upgradeType, static_cast<float>(d->percentIncrease));
    else
        params->IncrementParameter(d->upgradeType, static_cast<float>(d->valueIncrease));
}

// ---- PowerUpContainer

int PowerUpContainer::Coins() {
    const CoinsManager* coins = CoinsManager::Instance();
    // Fractions are cut off, so 9.8 coins count as 9. For whole prices this agrees with the float
    // comparison in Spend: a price of 10 fails both.
    return coins ? static_cast<int>(coins->coins) : 0;
}

bool PowerUpContainer::Spend(int amount) {
    CoinsManager* coins = CoinsManager::Instance();
    if (!coins || coins->coins < static_cast<float>(amount)) return false;
    // A price of 0 succeeds without calling RemoveCoins, though a CoinsManager is still required.
    if (amount > 0) coins->RemoveCoins(amount);
    return true;
}

void PowerUpContainer::Start() {
    BindButtons();
}

void PowerUpContainer::OnDestroy() {
    // Unsubscribes from the manager that issued the token, which need not be the current instance.
    // If it is already gone the cast gives null and there is nothing to undo.
    if (auto* coins = dynamic_cast<CoinsManager*>(coinSource_.Get()))
        coins->OnmoneyValueChanged.Unsubscribe(coinToken_);
    coinSource_.Reset();
}

void PowerUpContainer::OnCoinsChanged() {
    if (!isOpen() || closing_) return;
    RefreshShuffleButton();
    // Inactive cards are left out, since they may still point at the definition of an earlier
    // offer.
    for (const auto& ref : powerupCards)
        if (PowerupCard* card = ref.Get(); card && card->gameObject().activeSelf())
            card->UpdateUI();
}

void PowerUpContainer::BindButtons() {
    // Tried again at each call, from Start and from Init, until a CoinsManager exists. The button
    // listeners below are added once only, which bound_ ensures.
    if (!coinSource_)
        if (CoinsManager* coins = CoinsManager::Instance()) {
            coinSource_ = engine::Ref<engine::Component>(coins);
            engine::Ref<PowerUpContainer> self(this);
            coinToken_ = coins->OnmoneyValueChanged.Subscribe([self] {
                if (self) self->OnCoinsChanged();
            });
        }
    if (bound_) return;
    bound_ = true;
    engine::Ref<PowerUpContainer> self(this);
    if (engine::Button* b = ShuffleButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->OnShuffleButtonPressed();
        });
    if (engine::Button* b = SkipButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Skip();
        });
}

bool PowerUpContainer::isOpen() const {
    const engine::GameObject* root = panelRoot.Get();
    // Without a panel root the panel counts as closed, so shuffle and skip clicks do nothing.
    return root ? root->activeSelf() : false;
}

void PowerUpContainer::SetInteractable(bool on) {
    if (engine::CanvasGroup* g = panelGroup.Get()) g->interactable = on;
}

void PowerUpContainer::Init() {
    BindButtons();
    if (!powerupManager) powerupManager = PowerupsManager::Instance();
    // Clears what an earlier closing may have left set; otherwise card, shuffle and skip clicks
    // would all be ignored.
    closing_ = false;
    SetInteractable(true);
    if (engine::GameObject* root = panelRoot.Get()) root->SetActive(true);
    RefreshShuffleButton();
    ShufflePowerups();
    if (onOpened) onOpened();
    // ShufflePowerups has already started the entrance. This call restarts it from the beginning
    // after onOpened has run, and kills the earlier tweens first.
    AnimatePowerupCards();
}

void PowerUpContainer::ShufflePowerups() {
    // The order matters: the cards are filled from selectedIndices, which this call replaces.
    PickRandomPowerups();
    InitializePowerupCards();
    AnimatePowerupCards();
}

void PowerUpContainer::PickRandomPowerups() {
    PowerupsManager* manager = powerupManager.Get();
    // Without a manager a default Offer replaces the old one, so picks from an earlier opening are
    // not reused.
    selectedIndices = manager ? manager->GetAffordablePowerups(Coins()) : PowerupsManager::Offer{};
}

void PowerUpContainer::InitializePowerupCards() {
    for (size_t i = 0; i < powerupCards.size(); ++i) {
        PowerupCard* card = powerupCards[i].Get();
        if (!card) continue;
        // A slot past the offer shows nothing rather than a card of an earlier offer.
        const bool shown = i < selectedIndices.size();
        card->gameObject().SetActive(shown);
        if (shown) card->InitializeThis(selectedIndices[i]);
    }
}

void PowerUpContainer::AnimatePowerupCards() {
    engine::TweenSystem& tw = engine::Tweens();
    for (size_t i = 0; i < powerupCards.size(); ++i) {
        PowerupCard* card = powerupCards[i].Get();
        if (!card) continue;
        // Each slot waits one stagger longer than the one before: index 0 starts at once and index
        // 2 after 0.4 seconds.
        const float delay = kEntranceStagger * static_cast<float>(i);
        if (engine::RectTransform* rect = card->cardRect.Get()) {
            // A shuffle can come while cards are still moving; the old tween would go on writing
            // the position against the new one.
            tw.KillTweens(&rect->gameObject());
            // Only y is moved to the start offset; x keeps its place in the layout.
            rect->SetAnchoredPosition({rect->anchoredPosition().x, kEntranceOffset});
            engine::Ref<engine::RectTransform> r(rect);
            // Both callbacks test the reference, so a tween that outlives its card writes nothing.
            tw.AnchorMove([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
                          [r](glm::vec2 p) {
                              if (r) r->SetAnchoredPosition(p);
                          },
                          glm::vec2(rect->anchoredPosition().x, 0.0f), kEntranceSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetDelay(delay)
                .SetTarget(&rect->gameObject());
        }
        if (engine::CanvasGroup* g = card->canvasdata.Get()) {
            tw.KillTweens(g);
            // Made transparent right away, not when the tween starts, so a card stays invisible
            // through its delay.
            g->alpha = 0.0f;
            tw.Fade(*g, 1.0f, kEntranceSeconds).SetDelay(delay);
        }
    }
}

void PowerUpContainer::RefreshShuffleButton() {
    if (engine::Button* b = ShuffleButton.Get()) b->interactable = Coins() >= initialPrice;
    if (engine::Text* t = ShufflePriceText.Get()) t->SetText(fmt::format("{0}", initialPrice));
}

void PowerUpContainer::OnShuffleButtonPressed() {
    if (closing_ || !isOpen()) return;
    if (!Spend(initialPrice)) {
        RefreshShuffleButton();
        return;
    }
    shuffleCount += 1;
    // Raised after paying, so the step applies to the next shuffle. The button is refreshed
    // afterwards to show the new price and test the coins against it.
    initialPrice += kShufflePriceStep;
    RefreshShuffleButton();
    ShufflePowerups();
}

void PowerUpContainer::OnPowerupCardSelected(PowerupCard* selectedCard) {
    selectedPowerupCard = selectedCard;
}

void PowerUpContainer::CloseAndStartWave() {
    if (closing_) return;
    // Set before the callbacks run, so a coin change or a second close request made from them is
    // ignored.
    closing_ = true;
    SetInteractable(false);
    if (onItemPurchased) onItemPurchased();
    if (PowerupsManager* manager = powerupManager.Get()) manager->OnClaimed();
    initialPrice = kShuffleBasePrice;
    // The card is passed by value, so the routine keeps its own reference even if
    // selectedPowerupCard changes while it waits.
    StartRoutine(CloseRoutine(selectedPowerupCard));
}

engine::Routine PowerUpContainer::CloseRoutine(engine::Ref<PowerupCard> bought) {
    engine::TweenSystem& tw = engine::Tweens();
    if (PowerupCard* card = bought.Get())
        tw.Scale(card->transform(), glm::vec3(1.01f), 0.2f).SetEase(engine::Ease::OutBack);
    for (const auto& ref : powerupCards) {
        PowerupCard* card = ref.Get();
        if (!card || card == bought.Get()) continue;
        if (engine::CanvasGroup* g = card->canvasdata.Get())
            tw.Fade(*g, 0.0f, 0.3f, engine::Ease::InQuad);
    }
    // The first wait covers the 0.3 second fade of the other cards; the second leaves the bought
    // card alone in view. The panel is hidden after 0.8 seconds in all.
    co_await engine::WaitSeconds(0.3);
    co_await engine::WaitSeconds(0.5);
    if (engine::GameObject* root = panelRoot.Get()) root->SetActive(false);
    // Scale and alpha are restored after the root is hidden, so the faded cards don't flash back
    // into view and the next opening finds them at normal size.
    for (const auto& ref : powerupCards)
        if (PowerupCard* card = ref.Get()) {
            if (card == bought.Get()) card->transform().localScale = glm::vec3(1.0f);
            if (engine::CanvasGroup* g = card->canvasdata.Get()) g->alpha = 1.0f;
        }
    Finish(true);
}

void PowerUpContainer::Skip() {
    if (closing_ || !isOpen()) return;
    if (engine::GameObject* root = panelRoot.Get()) root->SetActive(false);
    // The shuffle price belongs to one opening.
    initialPrice = kShuffleBasePrice;
    Finish(false);
}

void PowerUpContainer::Finish(bool bought) {
    // State is reset before onClosed, so a handler that opens the panel again right away does not
    // have its state overwritten afterwards.
    closing_ = false;
    SetInteractable(true);
    if (onClosed) onClosed(bought);
}

}  // namespace game

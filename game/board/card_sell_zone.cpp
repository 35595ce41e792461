/*
 * Runs the sale of a held board card, from offer to payout. The drag manager's purchased-card
 * event leads to OnCardLifted, which remembers the item, fills in the offer and shows the zone; at
 * the release TrySell checks that same item and the pointer before paying. Hide ends the offer and
 * brings back the groups that Show faded out. Showing and selling share shown_ and held_, so a
 * sale needs an item that was lifted while this zone was listening.
 */
#include "game/board/card_sell_zone.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/core/audio_manager.h"
#include "game/core/coins_manager.h"
#include "game/core/pool_manager.h"

namespace game {

namespace {

void FadeGroup(engine::CanvasGroup* cg, float alpha, float duration) {
    if (!cg) return;
    // Ends a fade still running on the group, so that a quick show and hide do not leave two
    // tweens writing the same alpha.
    engine::Tweens().KillTweens(cg);
    engine::Tweens().Fade(*cg, alpha, duration);
}

}  // namespace

engine::Event<FortInstance*, int, glm::vec3>& CardSellZone::OnCardSold() {
    static thread_local engine::Event<FortInstance*, int, glm::vec3> event;
    return event;
}

// Integer division rounds down: a price of 7 sells for 3 and a price of 1 for 0. The clamp comes
// first, so a negative price gives 0.
int CardSellZone::SellValue(const FortInstance& card) {
    return std::max(0, card.cardPrice) / 2;
}

// Both parts are needed: without a refund callback the card counts as a coin sale, and the offer's
// icon and the payout agree because both ask here.
bool CardSellZone::PaysBuildPoints(const DraggableItem& item) const {
    return item.paidWith == CardPayment::BuildPoints && refundBuildPoints;
}

void CardSellZone::Start() {
    if (DragManager* dm = dragManager.Get()) {
        token_ = dm->OnPurchasedCardDragged.Subscribe([this](FortInstance* c) { OnCardLifted(c); });
        // Remembers the manager actually subscribed to, so OnDestroy unsubscribes from that one
        // even if dragManager is pointed elsewhere later.
        subscribedTo_ = dm;
    }
    if (engine::CanvasGroup* cg = sellZoneCanvasGroup.Get()) {
        // Set directly, without a fade, so the zone is not visible for a moment at scene start.
        cg->alpha = 0.0f;
        cg->interactable = cg->blocksRaycasts = false;
    }
    shown_ = false;
}

void CardSellZone::OnDestroy() {
    if (DragManager* dm = subscribedTo_.Get()) dm->OnPurchasedCardDragged.Unsubscribe(token_);
    subscribedTo_.Reset();
}

void CardSellZone::OnCardLifted(FortInstance* card) {
    DraggableItem* item = card ? card->draggableItem.Get() : nullptr;
    // Cards that did not come from a cell get no offer, and held_ stays unset for them.
    if (!item || !item->LiftedFromCell()) return;
    held_ = item;
    // The format is a run-time string, so fmt::runtime is needed to pass it without the
    // compile-time check.
    if (engine::Text* t = offerText.Get())
        t->SetText(fmt::format(fmt::runtime(offerFormat), SellValue(*card)));
    if (engine::Image* icon = offerIcon.Get())
        icon->sprite = PaysBuildPoints(*item) ? buildPointSprite : coinSprite;
    Show();
}

void CardSellZone::Show() {
    shown_ = true;
    FadeTo(1.0f, true);
    for (const auto& g : hideWhileShown)
        FadeGroup(g.Get(), 0.0f, kFadeDuration);
}

void CardSellZone::Hide() {
    // The other groups are faded back only if the zone was showing, since Hide may also be called
    // when nothing had been faded out.
    const bool was = shown_;
    shown_ = false;
    held_.Reset();
    FadeTo(0.0f, false);
    if (was)
        for (const auto& g : hideWhileShown)
            FadeGroup(g.Get(), 1.0f, kFadeDuration);
}

void CardSellZone::FadeTo(float alpha, bool takesInput) {
    engine::CanvasGroup* cg = sellZoneCanvasGroup.Get();
    if (!cg) return;
    FadeGroup(cg, alpha, kFadeDuration);
    cg->interactable = takesInput;
    // The zone never takes the press itself: the release is read by the drag controller.
    cg->blocksRaycasts = false;
}

bool CardSellZone::TrySell(DraggableItem& item, glm::vec2 screen) {
    // Comparing with held_ keeps an offer made for one card from selling another.
    if (!shown_ || held_.Get() != &item) return false;
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect || !engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screen))
        return false;
    FortInstance* card = item.card.Get();
    if (!card) return false;
    const int value = SellValue(*card);
    if (PaysBuildPoints(item)) {
        // The callback is known to be set here, because PaysBuildPoints tests it.
        refundBuildPoints(value);
    } else if (CoinsManager* coins = CoinsManager::Instance(); coins && value > 0) {
        coins->AddCoins(static_cast<float>(value));
    }
    // Read before the card is detached and pooled, so listeners get the place where it was let go.
    const glm::vec3 where = card->transform().position();
    // The cell was emptied when the card was lifted; nothing remembers the card any more.
    item.AbandonDrag();
    card->Deattach();
    card->attachedHolder.Reset();
    // Raised after the payout but before the card is pooled or switched off, so listeners can
    // still read it.
    OnCardSold().Invoke(card, value, where);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::CardPick, 1.0f);
    PoolManager* pm = PoolManager::Instance();
    if (pm && pm->GenericCardPool)
        pm->GenericCardPool->Return(&card->gameObject());
    else
        card->gameObject().SetActive(false);
    held_.Reset();
    return true;
}

}  // namespace game

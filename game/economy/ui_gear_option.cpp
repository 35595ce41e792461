/*
 * Shows the name and price of the card in one shop slot and follows that card's drag. SetData
 * fills the labels and subscribes to the card's drag events; a drag start fades the labels out,
 * and its end either fades them back in or, if the card has left the holder, clears the slot. The
 * callbacks capture this object, so the subscription is dropped before a new one and on
 * destruction.
 */
#include "game/economy/ui_gear_option.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/content/building_data.h"
#include "game/content/item_data.h"

namespace game {

namespace {

FortInstance* HolderCard(const GridHolder* holder) {
    return holder ? holder->AttachedCard.Get() : nullptr;
}

void StopFadeAndShow(engine::Text* t) {
    if (!t) return;
    engine::Tweens().KillTweens(t);
    t->SetAlpha(1.0f);
}

}  // namespace

// The card's own price wins over the building's cost, even when it is 0 and therefore reads
// "Free".
std::string UIGearOption::GetCardDisplayPrice(const FortInstance* card, const BuildingData* data) {
    int price = 0;
    if (card)
        price = card->cardPrice;
    else if (data)
        price = data->buildingCost;
    else
        return "Free";
    return price <= 0 ? "Free" : std::to_string(price);
}

std::string UIGearOption::GetCardDisplayName(const BuildingData* data) {
    if (!data || !data->spawnedItem) return {};
    const ItemData& troop = *data->spawnedItem;
    bool blank = true;
    for (char c : troop.troopName)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') blank = false;
    return blank ? troop.id : troop.troopName;
}

// The card is read from the holder here, so it has to be attached before this call; otherwise the
// building's cost is shown and no drag is followed.
void UIGearOption::SetData(const BuildingData* data, int /*index*/, bool /*forceRv*/) {
    _data = data;
    FortInstance* card = HolderCard(cardHolder.Get());
    _price = card ? card->cardPrice : (data ? data->buildingCost : 0);
    ResetTextFadeState();
    SetPriceText(GetCardDisplayPrice(card, data));
    if (engine::Text* t = nameText.Get()) t->SetText(GetCardDisplayName(data));
    SubscribeToCard(card);
}

void UIGearOption::ClearOption() {
    Unsubscribe();
    if (GridHolder* holder = cardHolder.Get())
        if (holder->AttachedCard) holder->DetachCard();
    SetPriceText("");
    if (engine::Text* t = nameText.Get()) t->SetText("");
    _data = nullptr;
    _price = 0;
}

void UIGearOption::SubscribeToCard(FortInstance* card) {
    Unsubscribe();
    if (!card) return;
    DraggableItem* drag = card->draggableItem.Get();
    if (!drag) return;
    _subscribedCard = card;
    subscribedDrag_ = drag;
    startToken_ = drag->OnStartDragAction.Subscribe([this] { OnDragStart(); });
    endToken_ = drag->OnEndDragAction.Subscribe([this] { OnDragEnd(); });
}

// The tokens belong to subscribedDrag_, so they are reset together with it, and a repeated call
// does nothing.
void UIGearOption::Unsubscribe() {
    if (DraggableItem* drag = subscribedDrag_.Get()) {
        drag->OnStartDragAction.Unsubscribe(startToken_);
        drag->OnEndDragAction.Unsubscribe(endToken_);
    }
    subscribedDrag_.Reset();
    _subscribedCard.Reset();
    startToken_ = endToken_ = 0;
}

void UIGearOption::OnDestroy() {
    Unsubscribe();
}

void UIGearOption::OnDragStart() {
    FadeLabels(0.0f);
}

void UIGearOption::OnDragEnd() {
    FortInstance* card = _subscribedCard.Get();
    // Compares with the card subscribed to, not just for an empty holder, so a different card in
    // the slot also counts as this one having left.
    if (!card || HolderCard(cardHolder.Get()) != card) {
        ClearOption();  // bought or moved away
        // The drag start faded the labels towards 0; without this the slot's next text could stay
        // invisible.
        ResetTextFadeState();
        return;
    }
    FadeLabels(1.0f);
}

// Blank text hides the label and its frame, and the next non-blank text shows both again.
void UIGearOption::SetPriceText(std::string_view text) {
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') blank = false;
    if (engine::Text* t = priceText.Get()) {
        t->SetText(blank ? std::string_view{} : text);
        t->gameObject().SetActive(!blank);
    }
    if (engine::GameObject* frame = priceHolder.Get()) frame->SetActive(!blank);
}

void UIGearOption::ResetTextFadeState() {
    StopFadeAndShow(priceText.Get());
    StopFadeAndShow(nameText.Get());
}

void UIGearOption::FadeLabels(float alpha) {
    for (engine::Text* t : {priceText.Get(), nameText.Get()}) {
        if (!t) continue;
        // Stops an earlier fade first, so that a quick release does not leave two tweens writing
        // opposite alphas to one label.
        engine::Tweens().KillTweens(t);
        engine::Ref<engine::Text> ref(t);
        // The fade starts from the label's current alpha. The lambdas check the reference at each
        // step in case the label is gone, and SetTarget ties the tween to the label so that
        // KillTweens can find it.
        engine::Tweens()
            .Fade([ref] { return ref ? ref->alpha() : 0.0f; },
                  [ref](float a) {
                      if (ref) ref->SetAlpha(a);
                  },
                  alpha, labelFadeDuration)
            .SetTarget(t);
    }
}

}  // namespace game

// One option slot of the shop: the card standing on its holder, its price in coins and the
// produced troop's name. The labels fade out while the card is dragged and come back when it
// returns; a card that was bought leaves the slot empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

struct BuildingData;
class DraggableItem;
class FortInstance;
class GridHolder;

class UIGearOption : public engine::Component {
  public:
    engine::Ref<engine::Transform> spawnPoint;  // a slot without it stays empty
    engine::Ref<GridHolder> cardHolder;
    engine::Ref<engine::GameObject> priceHolder;  // shown only with a price text
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> nameText;
    float labelFadeDuration = 0.2f;

    void Init(int /*index*/) {}
    void SetData(const BuildingData* data, int index, bool forceRv);
    void ClearOption();
    void SubscribeToCard(FortInstance* card);
    void OnDragStart();
    void OnDragEnd();
    // A blank text hides the price frame and leaves the label empty.
    void SetPriceText(std::string_view text);
    // Stops the label fades and makes both labels opaque again.
    void ResetTextFadeState();

    // The card's price, else the definition's; "Free" for 0 or less or without either.
    static std::string GetCardDisplayPrice(const FortInstance* card, const BuildingData* data);
    // The troop's name, else its definition's id; empty without a definition or troop.
    static std::string GetCardDisplayName(const BuildingData* data);

    const BuildingData* data() const { return _data; }
    int price() const { return _price; }
    FortInstance* subscribedCard() const { return _subscribedCard.Get(); }

    void OnDestroy() override;

  private:
    void Unsubscribe();
    void FadeLabels(float alpha);

    engine::Ref<FortInstance> _subscribedCard;
    engine::Ref<DraggableItem> subscribedDrag_;
    engine::EventToken startToken_ = 0;
    engine::EventToken endToken_ = 0;
    const BuildingData* _data = nullptr;
    int _price = 0;
};

}  // namespace game

// The screen area where a card from the player's board can be sold. It shows only while such a
// card is held (not on a tap of a button, not for a shop or tray card, which were never
// placed) and hides on the release. A card let go over it is sold for half of what it cost,
// rounded down, in the currency it was paid with: its cell stays free and the card goes back
// to its pool; the drag controller then skips the release (MarkCardDeleted).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class DragManager;
class DraggableItem;
class FortInstance;

class CardSellZone : public engine::Component {
  public:
    static constexpr float kFadeDuration = 0.2f;

    engine::Ref<engine::CanvasGroup> sellZoneCanvasGroup;
    engine::Ref<game::DragManager> dragManager;
    // The offer: "Sell for {0}" and the currency's icon; may be absent.
    engine::Ref<engine::Text> offerText;
    std::string offerFormat = "Sell for {0}";
    engine::Ref<engine::Image> offerIcon;
    std::string coinSprite = "coin";
    std::string buildPointSprite = "build_point";
    // Faded out while the zone shows (the tray it lies over).
    std::vector<engine::Ref<engine::CanvasGroup>> hideWhileShown;
    // Pays back build points; without it a card paid with them sells for coins.
    std::function<void(int)> refundBuildPoints;

    // A card sold: the card (before it goes back to its pool), the amount and where it was.
    static engine::Event<FortInstance*, int, glm::vec3>& OnCardSold();

    void Start() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    void OnDragStart() { Show(); }
    void OnDragEnd() { Hide(); }
    bool shown() const { return shown_; }
    // What a card sells for: half its price, rounded down, never below 0.
    static int SellValue(const FortInstance& card);

    // At the release of `item` at screen point `screen`: sells the held board card when the
    // zone is shown and the point is on it. True when sold.
    bool TrySell(DraggableItem& item, glm::vec2 screen);

  private:
    bool PaysBuildPoints(const DraggableItem& item) const;
    void FadeTo(float alpha, bool takesInput);
    void OnCardLifted(FortInstance* card);
    engine::Ref<game::DragManager> subscribedTo_;
    engine::Ref<engine::Component> held_;  // the DraggableItem on offer
    engine::EventToken token_ = 0;
    bool shown_ = false;
};

}  // namespace game

// The drag behaviour of a fort card: follows the pointer with smoothing while its probes light
// the cell below, and on release places the card, merges it into a card of equal level, or
// sends it back; a card not yet paid for is bought with in-match coins on a valid drop.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "game/board/draggable.h"

namespace engine {
class Canvas;
}

namespace game {

class DragManager;
class FortInstance;
class GridHolder;
class RaycastPointers;

// Why a dropped card went back, when the player can learn from it (NotThisStep: the guided
// first level lets only the shown card move, and only onto the shown cell).
enum class DropRefusal { NotEnoughCoins, Locked, LevelsDiffer, NotThisStep };
// "Not enough coins", "Locked", "Levels differ", "Follow the hand".
std::string_view RefusalText(DropRefusal reason);

// What a card was paid with: selling gives half of it back in the same currency.
enum class CardPayment { Coins, BuildPoints };

class DraggableItem : public engine::Component, public IDraggable {
  public:
    static constexpr float kFollowSmoothTime = 0.03f;

    // A drop that went back for one of the reasons above (the card still where it was let go).
    static engine::Event<DraggableItem*, DropRefusal>& OnDropRefused();

    engine::Ref<FortInstance> card;
    // The match's drag controller (its merge rule); may be absent.
    engine::Ref<DragManager> dragManager;
    std::vector<engine::Ref<RaycastPointers>> RaycastPoints;
    int GridLayers = engine::LayerMask::Of(engine::Layers::kGrid);
    bool allHit = false;
    bool upgradable = false;
    engine::Ref<GridHolder> assumedGrid;
    bool isBeingDragged = false;
    bool isLocked = false;
    glm::vec3 dragVelocity{0.0f};
    glm::vec3 dragOffset{0.0f};
    const float smoothTime = 0.1f;  // declared; the follow uses kFollowSmoothTime
    glm::vec3 originalScale{1.0f};
    bool isPurchased = false;
    CardPayment paidWith = CardPayment::Coins;
    // Drawn above every other card while it is dragged; may be absent.
    engine::Ref<engine::Canvas> sortingCanvas;
    int dragSortingOrder = 40;

    void Awake() override;

    void OnStartDrag(glm::vec2 mousePosition) override;
    void OnDrag(glm::vec2 mousePosition) override;
    void OnEndDrag() override;
    void CancelDrag() override;
    // Ends the drag without any drop: the card leaves the board (it was sold).
    void AbandonDrag();

    bool IsPlacedRight();
    bool Purchase();
    // The cell of the player's board the card was lifted from by the running drag (not a shop
    // slot, not the tray); null otherwise.
    GridHolder* LiftedFromCell() const;
    void MoveToGrid();
    glm::vec3 GridCenter() const;
    void SimulateDrag();

  private:
    void InitPoints();
    void FinishPlacement();
    void RaiseSorting(bool raised);
    // Why the last placement test found nothing to drop on, if the player can fix it.
    std::optional<DropRefusal> RefusalAtProbes() const;
    int restingSortingOrder_ = 0;
    // Where the pointer last asked the card to be: a release judges the drop there, not where
    // the smoothing has carried the card so far (a quick flick would otherwise miss).
    glm::vec3 followTarget_{0.0f};
    bool hasFollowTarget_ = false;
};

}  // namespace game

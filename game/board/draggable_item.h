// The drag behaviour of a fort card: follows the pointer with smoothing while its probes light
// the cell below, and on release places the card, merges it into a card of equal level, or
// sends it back; a card not yet paid for is bought with in-match coins on a valid drop.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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

class DraggableItem : public engine::Component, public IDraggable {
  public:
    static constexpr float kFollowSmoothTime = 0.03f;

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
    // Drawn above every other card while it is dragged; may be absent.
    engine::Ref<engine::Canvas> sortingCanvas;
    int dragSortingOrder = 40;

    void Awake() override;

    void OnStartDrag(glm::vec2 mousePosition) override;
    void OnDrag(glm::vec2 mousePosition) override;
    void OnEndDrag() override;
    void CancelDrag() override;

    bool IsPlacedRight();
    bool Purchase();
    void MoveToGrid();
    glm::vec3 GridCenter() const;
    void SimulateDrag();

  private:
    void InitPoints();
    void FinishPlacement();
    void RaiseSorting(bool raised);
    int restingSortingOrder_ = 0;
};

}  // namespace game

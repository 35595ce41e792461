// One tray button: shows a building's icon and price, looks active only while the player can
// afford it, follows the pointer when pressed and, once dragged onto the field, turns into a
// fort card that the drag controller carries. The price is paid when that card is placed or
// merged; otherwise the card goes back to its pool and the button slides home.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "game/content/building_info.h"

namespace engine {
class Animator;
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class BuildingLoader;
class DragManager;
class DraggableItem;
class FortInstance;

class BuildingInteractable : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IInitializePotentialDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
  public:
    static constexpr float kFadeOutDuration = 0.3f;
    static constexpr float kReturnDuration = 0.5f;
    static constexpr float kFadeInDuration = 0.25f;
    static constexpr float kCardFitDuration = 0.5f;
    static constexpr const char* kGreyscaleMaterial = "Greyscale";

    engine::Event<BuildingInteractable*, bool> OnInteractableChanged;
    engine::Event<BuildingInteractable*, DraggableItem*> OnSpawnedDragItem;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> groundArea;
    engine::Ref<game::DragManager> dragManager;  // may be absent: no card follows the button
    // The camera the pointer is read through (the scene's main camera when unset).
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Image> ThisImage;
    engine::Ref<engine::Text> CostText;
    engine::Ref<engine::Image> Icon;
    std::string GreyscaleMaterial = kGreyscaleMaterial;
    BuildingInfo buildingInfo;
    bool hasBuildingInfo = false;
    int Cost = 0;
    engine::Ref<BuildingLoader> troopLoader;
    glm::vec2 originalPosition{0.0f};
    glm::vec3 originalWorldPosition{0.0f};
    glm::vec3 offset{0.0f};
    bool isDragging = false;
    bool isSpawned = false;
    engine::Ref<FortInstance> spawnedFortCard;
    bool spawnedCardPlacedSuccessfully = false;
    bool spawnedFortDragStarted = false;
    std::shared_ptr<engine::Animator> anim;  // may be absent
    bool isIntractable = false;

    void Awake() override;
    void OnDestroy() override;

    // Binds the button to a record of the loader's table; the look follows the real
    // affordability at once.
    void InitializeThis(BuildingLoader* loader, const BuildingInfo* a_buildingInfo);
    void CheckIntractablity(int meatCount);
    void SetIntractable(bool interactable, bool forcedbypass);
    const game::BuildingData* BuildingData() const;
    float SpawnRate() const;

    bool CanStartTutorialDrag() const;
    glm::vec3 TutorialFocusPosition() const;
    glm::vec3 TutorialInitialFocusPosition() const { return originalWorldPosition; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void HandleCanceledCardReleaseIfNeeded();
    FortInstance* SpawnFortCard(const engine::PointerEventData& e);
    bool BeginFortCardDrag(DraggableItem* draggable, const engine::PointerEventData& e);
    void ReturnFortCardToPool(FortInstance* fortCard);
    void HandleSpawnedCardPlaced();
    void HandleSpawnedCardDragEnded();
    void CacheHomePosition();
    // The pointer on the world plane z = zPos through the match camera.
    glm::vec3 GetPointerWorldPosition(glm::vec2 screen, float zPos) const;
    bool IsSpawnedFortDrivenByDragManager() const;
    void OnPointerUp(bool isSuccessfullyPlaced);

  private:
    DragManager* Controller() const;
    // The pointer on the button's own (UI) plane.
    bool PointerOnButtonPlane(glm::vec2 screen, glm::vec3& out) const;
    void SubscribeSpawnedCard(DraggableItem& drag);
    void UnsubscribeSpawnedCard();

    engine::Ref<BuildingLoader> subscribedLoader_;
    engine::EventToken meatToken_ = 0;
    engine::Ref<DraggableItem> spawnedDrag_;
    bool tutorialRefusalShown_ = false;
    engine::EventToken placedToken_ = 0;
    engine::EventToken endedToken_ = 0;
};

}  // namespace game

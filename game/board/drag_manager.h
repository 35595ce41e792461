// The match's drag controller: reads the primary pointer, picks the player card under it by a
// camera ray (not when a UI element that takes pointer events lies over that point), forwards
// the drag to it and ends it on release. Dragging is allowed only while fighting and
// arranging; the mission tutorial can restrict it to one card and forbid merges.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/physics/layers.h"
#include "game/core/game_state_listener.h"

namespace engine {
class Camera;
}

namespace game {

class IDraggable;
class FortInstance;
class CardSellZone;

class DragManager : public GameStateListener {
  public:
    int DraggableLayerMask = engine::LayerMask::Of(engine::Layers::kCard);
    bool isDragging = false;
    bool shouldDrag = false;
    bool tutorialMode = false;
    bool mergeAllowed = true;
    // Every press of the primary pointer while input is read.
    engine::Event<> OnDragStart;
    // Every release of the primary pointer while input is read (the sell zone hides on it).
    engine::Event<> OnDragEnd;
    engine::Event<FortInstance*> OnPurchasedCardDragged;
    bool CardDeleted = false;
    engine::Ref<game::CardSellZone> CardSellZone;
    // The camera that picks; the scene's main camera when unset.
    engine::Ref<engine::Camera> pickCamera;

    void Start() override;
    void Update() override;
    void OnGameStateChanged(GameState state) override;

    IDraggable* draggableObject() const;
    IDraggable* allowedDraggable() const;

    bool StartDragCharacter(IDraggable* draggable);
    void StopDrag();
    // Ends a held drag as a failed drop (the item goes back where it came from) and raises
    // OnDragEnd, as when the game stops reading the pointer (a pause, a phase without drags).
    void CancelHeldDrag();
    void EnableTutorialMode(IDraggable* allowed, bool allowMerge);
    // Also forgets the tutorial's drag source.
    void DisableTutorialMode();
    // In tutorial mode, the one thing (a tray button) whose fresh card may be dragged: the card
    // it hands out becomes the allowed one.
    void SetTutorialDragSource(engine::Component* source) { tutorialSource_ = source; }
    engine::Component* tutorialDragSource() const { return tutorialSource_.Get(); }
    void MarkCardDeleted() { CardDeleted = true; }
    void EnableFixedDragging(bool /*enable*/) {}

    // The pointer's point on the board plane z = 0.
    glm::vec3 GetMouseWorldPosition() const;
    glm::vec3 GetMouseWorldPosition(glm::vec2 screen) const;

  private:
    engine::Camera* Cam() const;
    // Whether the item may be picked now (tutorial restriction, player cards only).
    bool MayPick(IDraggable* d) const;
    void Begin(IDraggable* d, glm::vec3 point);
    void TryPick(glm::vec2 screen);
    void EndHeldDrag(bool cancelled);

    engine::Ref<engine::Component> draggable_;
    engine::Ref<engine::Component> allowed_;
    engine::Ref<engine::Component> tutorialSource_;
};

}  // namespace game

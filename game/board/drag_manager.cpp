/*
 * Turns pointer presses, moves and releases into calls on one held IDraggable. A press goes
 * through TryPick and MayPick to Begin, moves go to OnDrag, and a release offers the item to the
 * sell zone before EndHeldDrag finishes it; StartDragCharacter enters at Begin without a ray. The
 * game state decides through shouldDrag whether input is read, and losing that permission cancels
 * the held drag. Held and allowed items are kept as component handles and cast back to IDraggable
 * when needed.
 */
#include "game/board/drag_manager.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/board/card_sell_zone.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/core/match_phase.h"

namespace game {

namespace {

// The component behind an IDraggable (every draggable is one), for a handle that goes null.
engine::Component* AsComponent(IDraggable* d) {
    // A cross-cast: IDraggable does not derive from Component, so only a dynamic_cast can get from
    // one to the other, and it gives null for null.
    return dynamic_cast<engine::Component*>(d);
}

// Returns the first match in component order, so on an object with several draggables only the
// first can be picked.
IDraggable* DraggableOn(engine::GameObject& go) {
    for (const auto& c : go.components())
        if (auto* d = dynamic_cast<IDraggable*>(c.get())) return d;
    return nullptr;
}

}  // namespace

IDraggable* DragManager::draggableObject() const {
    return dynamic_cast<IDraggable*>(draggable_.Get());
}

IDraggable* DragManager::allowedDraggable() const {
    return dynamic_cast<IDraggable*>(allowed_.Get());
}

engine::Camera* DragManager::Cam() const {
    if (engine::Camera* c = pickCamera.Get()) return c;
    return engine::Camera::main();
}

void DragManager::Start() {
    GameStateListener::Start();
    // Applies the phase already in force, as a change made before this component started would
    // otherwise not be seen.
    if (MatchPhase* phase = MatchPhase::Current()) OnGameStateChanged(phase->state);
}

void DragManager::OnGameStateChanged(GameState state) {
    // Set before the cancel below, so code reacting to the cancelled drag already sees dragging
    // switched off.
    shouldDrag = state == GameState::Combat || state == GameState::CardsArrange;
    // A drag that can no longer be finished ends as a failed drop instead of following the
    // pointer with its release lost.
    if (!shouldDrag) CancelHeldDrag();
}

void DragManager::CancelHeldDrag() {
    if (!isDragging) return;
    EndHeldDrag(true);
    OnDragEnd.Invoke();
}

// Press, move and release are handled in this order within one frame, so a press and release that
// arrive together still make a full pick and drop.
void DragManager::Update() {
    if (!shouldDrag) return;
    const glm::vec2 screen = engine::Input::mousePosition();
    if (engine::Input::pointerPressed()) {
        TryPick(screen);
        // Raised whether or not TryPick found something, so listeners must not take it to mean
        // that an item is held.
        OnDragStart.Invoke();
    }
    if (isDragging)
        if (IDraggable* d = draggableObject()) {
            const glm::vec3 p = GetMouseWorldPosition(screen);
            d->OnDrag({p.x, p.y});
        }
    if (engine::Input::pointerReleased()) {
        if (IDraggable* d = draggableObject()) {
            // The sale is tried before the drag ends. When it succeeds, the mark makes EndHeldDrag
            // skip OnEndDrag, which would otherwise try to drop a card that is already sold. The
            // game:: prefix is needed because the member of the same name hides the type.
            if (game::CardSellZone* zone = CardSellZone.Get())
                if (auto* item = dynamic_cast<DraggableItem*>(d);
                    item && zone->TrySell(*item, screen))
                    MarkCardDeleted();
            EndHeldDrag(false);
        }
        OnDragEnd.Invoke();
    }
}

void DragManager::EndHeldDrag(bool cancelled) {
    IDraggable* d = draggableObject();
    if (d && !CardDeleted) {
        if (cancelled)
            d->CancelDrag();
        else
            d->OnEndDrag();
    }
    isDragging = false;
    // The mark covers one drag only; left set, it would swallow the next item's drop.
    CardDeleted = false;
    draggable_.Reset();
}

// Draggables that are not a DraggableItem are held back only by the tutorial; a DraggableItem must
// also have a card belonging to the player.
bool DragManager::MayPick(IDraggable* d) const {
    if (!d) return false;
    if (tutorialMode && d != allowedDraggable()) return false;
    if (auto* item = dynamic_cast<DraggableItem*>(d)) {
        const FortInstance* card = item->card.Get();
        if (!card || card->characterTeam != CharacterTeam::Player) return false;
        // Lifted while it rises, the level-up would land on a card in the player's hand.
        if (card->LevelUpPending()) return false;
    }
    return true;
}

void DragManager::Begin(IDraggable* d, glm::vec3 point) {
    // The held state is set before OnStartDrag, so code called from there sees a drag in progress
    // and StartDragCharacter refuses a second one.
    draggable_ = AsComponent(d);
    isDragging = true;
    d->OnStartDrag({point.x, point.y});
    // Comes after OnStartDrag, so listeners see the item once its own start step has run. Items
    // not yet purchased raise nothing here.
    if (auto* item = dynamic_cast<DraggableItem*>(d))
        if (item->isPurchased)
            if (FortInstance* card = item->card.Get()) OnPurchasedCardDragged.Invoke(card);
}

void DragManager::TryPick(glm::vec2 screen) {
    // UI drawn over the board (tray buttons over shop slots) takes the press itself; picking
    // the card under it too would start a second drag from the same press.
    if (const engine::EventSystem* events = engine::EventSystem::current())
        if (events->IsPointerOverUIAt(screen)) return;
    const glm::vec3 point = GetMouseWorldPosition(screen);
    engine::Camera* cam = Cam();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    engine::RaycastHit2D hit =
        engine::Physics2D::RaycastScreenPoint(ray.origin, ray.direction, 0.0f, DraggableLayerMask);
    if (!hit) return;
    IDraggable* d = DraggableOn(hit.collider->gameObject());
    if (!MayPick(d)) {
        // A player's card held back by the tutorial says why, like a refused drop.
        if (auto* item = dynamic_cast<DraggableItem*>(d);
            item && tutorialMode && d != allowedDraggable())
            if (const FortInstance* card = item->card.Get();
                card && card->characterTeam == CharacterTeam::Player)
                DraggableItem::OnDropRefused().Invoke(item, DropRefusal::NotThisStep);
        return;
    }
    Begin(d, point);
}

// Begins a drag from code, at the pointer's current position. It obeys the same MayPick rules as a
// press and returns false, changing nothing, if a drag is already running.
bool DragManager::StartDragCharacter(IDraggable* draggable) {
    if (!draggable || isDragging) return false;
    if (!MayPick(draggable)) return false;
    Begin(draggable, GetMouseWorldPosition());
    return true;
}

void DragManager::StopDrag() {
    isDragging = false;
    shouldDrag = false;
}

// With null as the allowed item every pick is refused, because no real item equals the missing
// one; the same holds once the allowed item is gone.
void DragManager::EnableTutorialMode(IDraggable* allowed, bool allowMerge) {
    allowed_ = AsComponent(allowed);
    tutorialMode = true;
    mergeAllowed = allowMerge;
}

void DragManager::DisableTutorialMode() {
    allowed_.Reset();
    tutorialSource_.Reset();
    tutorialMode = false;
    mergeAllowed = true;
}

glm::vec3 DragManager::GetMouseWorldPosition() const {
    return GetMouseWorldPosition(engine::Input::mousePosition());
}

glm::vec3 DragManager::GetMouseWorldPosition(glm::vec2 screen) const {
    engine::Camera* cam = Cam();
    // Without a camera the screen coordinates are returned unconverted, with z = 0.
    if (!cam) return {screen, 0.0f};
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    glm::vec3 hit;
    // A ray almost parallel to the board has no usable crossing point, so it is left to the
    // fallback below.
    if (std::fabs(ray.direction.z) > 1e-6f && ray.IntersectPlaneZ(0.0f, hit)) return hit;
    // Uses the camera's distance from z = 0 as depth: for a camera at z = -10 looking straight
    // along z, depth 10 lands on the board plane.
    const float depth = std::fabs(cam->transform().position().z);
    return cam->ScreenToWorldPoint({screen, depth});
}

}  // namespace game

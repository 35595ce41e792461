/*
 * Turns a press on a tray button into a fort card on the field and settles the price when the drag
 * ends. The button follows the pointer until it crosses the ground area; there a pooled card is
 * prepared and handed to the drag manager, and the button stops following. From then on the
 * outcome arrives through the card's placed and drag-ended events, which lead to the same closing
 * step as a plain release. Separately, the loader's point changes switch the button between its
 * active and grey looks.
 */
#include "game/economy/building_interactable.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/economy/building_loader.h"
#include "game/economy/card_pool_access.h"

namespace game {

void BuildingInteractable::Awake() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<engine::RectTransform>();
    if (!canvasGroup) canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    CacheHomePosition();
    if (engine::CanvasGroup* g = canvasGroup.Get()) g->alpha = 1.0f;
}

void BuildingInteractable::OnDestroy() {
    if (BuildingLoader* old = subscribedLoader_.Get()) old->OnMeatModified.Unsubscribe(meatToken_);
    subscribedLoader_.Reset();
    UnsubscribeSpawnedCard();
}

const game::BuildingData* BuildingInteractable::BuildingData() const {
    return hasBuildingInfo ? buildingInfo.buildingUnit : nullptr;
}

void BuildingInteractable::InitializeThis(BuildingLoader* loader,
                                          const BuildingInfo* a_buildingInfo) {
    // A pooled button is bound again on each rebuild of the tray. Dropping the old subscription
    // first keeps it at one callback per point change.
    if (BuildingLoader* old = subscribedLoader_.Get()) old->OnMeatModified.Unsubscribe(meatToken_);
    subscribedLoader_.Reset();
    troopLoader = loader;
    hasBuildingInfo = a_buildingInfo != nullptr;
    buildingInfo = a_buildingInfo ? *a_buildingInfo : BuildingInfo{};
    const game::BuildingData* def = BuildingData();
    if (!def) {
        Cost = 0;
        if (engine::Image* icon = Icon.Get()) icon->sprite.clear();
        if (engine::Text* t = CostText.Get()) t->SetText("0");
        return;
    }
    Cost = def->buildingCost;
    if (engine::Image* icon = Icon.Get()) icon->sprite = buildingInfo.buildingIcon;
    if (engine::Text* t = CostText.Get()) t->SetText(std::to_string(Cost));
    if (loader) {
        subscribedLoader_ = loader;
        meatToken_ = loader->OnMeatModified.Subscribe([this](int m) { CheckIntractablity(m); });
    }
    // The flag and the look both start from what the player can afford right now, so the
    // change-only updates that follow never miss a state.
    isIntractable = loader && loader->MeatCount >= Cost;
    // False forces the look to be applied. The flag already equals the argument here, so true
    // would return early and leave a reused button with its previous look.
    SetIntractable(isIntractable, false);
}

void BuildingInteractable::CheckIntractablity(int meatCount) {
    // Having exactly the price is enough: at Cost 5, going from 4 to 5 points activates the
    // button, and 5 to 6 changes nothing because the state is the same.
    SetIntractable(meatCount >= Cost, true);
}

void BuildingInteractable::SetIntractable(bool interactable, bool forcedbypass) {
    if (forcedbypass) {
        if (interactable == isIntractable) return;
        isIntractable = interactable;
    }
    BuildingLoader* loader = troopLoader.Get();
    if (engine::Image* bg = ThisImage.Get()) {
        bg->raycastTarget = interactable;
        if (loader) bg->sprite = interactable ? loader->buttonNormal : loader->ButtonIdle;
        bg->material = interactable ? std::string() : GreyscaleMaterial;
    }
    if (interactable && anim) anim->SetTrigger("Pressed");
    if (engine::Image* icon = Icon.Get())
        icon->material = interactable ? std::string() : GreyscaleMaterial;
    OnInteractableChanged.Invoke(this, interactable);
}

float BuildingInteractable::SpawnRate() const {
    if (const game::BuildingData* def = BuildingData())
        if (def->rateOfSpawn > 0) return def->rateOfSpawn;
    BuildingLoader* loader = troopLoader.Get();
    if (!loader) return 5.0f;
    // Without a rate in the building's data, the loader's points per second are turned into
    // seconds per point, never under 1: rate 0.5 gives 2, rate 4 gives 0.25 and so 1, rate 0 is
    // treated as 0.01 and gives 100.
    return std::max(1.0f, 1.0f / std::max(0.01f, loader->buildingRate));
}

bool BuildingInteractable::CanStartTutorialDrag() const {
    const engine::Image* bg = ThisImage.Get();
    return gameObject().activeInHierarchy() && bg && bg->raycastTarget;
}

glm::vec3 BuildingInteractable::TutorialFocusPosition() const {
    return transform().position();
}

void BuildingInteractable::CacheHomePosition() {
    // The anchored position is where a release sends the button back to; the world one lets the
    // tutorial point at the resting place even during a drag.
    if (engine::RectTransform* r = rectTransform.Get()) originalPosition = r->anchoredPosition();
    originalWorldPosition = transform().position();
}

DragManager* BuildingInteractable::Controller() const {
    return dragManager.Get();
}

bool BuildingInteractable::PointerOnButtonPlane(glm::vec2 screen, glm::vec3& out) const {
    const engine::RectTransform* r = rectTransform.Get();
    return r && engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*r, screen,
                                                                                 nullptr, out);
}

glm::vec3 BuildingInteractable::GetPointerWorldPosition(glm::vec2 screen, float zPos) const {
    engine::Camera* cam = camera.Get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return {0.0f, 0.0f, zPos};
    // The depth is measured along z only, on either side of the plane: a camera at z -10 and a
    // plane at z 0 give 10.
    const float depth = std::fabs(cam->transform().position().z - zPos);
    const glm::vec3 p = cam->ScreenToWorldPoint({screen, depth});
    return {p.x, p.y, zPos};
}

void BuildingInteractable::OnPointerDown(engine::PointerEventData& e) {
    tutorialRefusalShown_ = false;
    glm::vec3 p;
    if (!PointerOnButtonPlane(e.position, p)) p = transform().position();
    // Keeps the grabbed point under the pointer: a button at x 100 pressed at 90 gets offset 10,
    // so a pointer at 150 puts it at 160. If the pointer can't be projected, the offset is zero.
    offset = transform().position() - p;
    if (engine::CanvasGroup* g = canvasGroup.Get()) {
        g->blocksRaycasts = false;
        engine::Tweens().KillTweens(g);
    }
    // Stops a slide home left from the last release, which would otherwise pull against the drag.
    if (engine::RectTransform* r = rectTransform.Get()) engine::Tweens().KillTweens(r);
    isDragging = true;
}

void BuildingInteractable::OnInitializePotentialDrag(engine::PointerEventData& e) {
    // The button follows the finger from its first move.
    e.useDragThreshold = false;
}

void BuildingInteractable::OnDrag(engine::PointerEventData& e) {
    if (!isDragging) return;
    glm::vec3 p;
    if (PointerOnButtonPlane(e.position, p)) transform().SetPosition(p + offset);
    if (isSpawned) return;
    engine::RectTransform* ground = groundArea.Get();
    if (!ground || !engine::RectTransformUtility::RectangleContainsScreenPoint(*ground, e.position))
        return;

    // Set before the card is taken and cleared again below if the hand-over fails, so a further
    // move over the ground retries while isDragging still holds.
    isSpawned = true;
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group) {
        engine::Tweens().Fade(*group, 0.0f, kFadeOutDuration, engine::Ease::InOutQuad);
    }
    if (FortInstance* card = SpawnFortCard(e)) {
        DraggableItem* drag = card->draggableItem.Get();
        if (drag && BeginFortCardDrag(drag, e)) {
            spawnedFortCard = card;
            OnSpawnedDragItem.Invoke(this, drag);
            return;
        }
        ReturnFortCardToPool(card);
    }
    if (group) {
        engine::Tweens().KillTweens(group);
        group->alpha = 1.0f;
    }
    isSpawned = false;
}

void BuildingInteractable::OnPointerUp(engine::PointerEventData& /*e*/) {
    // While the drag manager carries the card, the release is its to handle, and the button hears
    // of the end through OnEndDragAction.
    if (IsSpawnedFortDrivenByDragManager()) return;
    HandleCanceledCardReleaseIfNeeded();
}

void BuildingInteractable::OnEndDrag(engine::PointerEventData& /*e*/) {
    if (IsSpawnedFortDrivenByDragManager()) return;
    HandleCanceledCardReleaseIfNeeded();
}

void BuildingInteractable::HandleCanceledCardReleaseIfNeeded() {
    // One release can reach this from both pointer-up and end-drag; the first call clears
    // isDragging, so the second does nothing.
    if (isDragging && !spawnedFortCard) OnPointerUp(false);
}

bool BuildingInteractable::IsSpawnedFortDrivenByDragManager() const {
    if (!isSpawned || !spawnedFortDragStarted) return false;
    FortInstance* card = spawnedFortCard.Get();
    DragManager* dm = Controller();
    if (!card || !dm || !dm->isDragging) return false;
    DraggableItem* drag = card->draggableItem.Get();
    return drag && dm->draggableObject() == static_cast<IDraggable*>(drag);
}

void BuildingInteractable::SubscribeSpawnedCard(DraggableItem& drag) {
    UnsubscribeSpawnedCard();
    spawnedDrag_ = &drag;
    placedToken_ = drag.OnPlaced.Subscribe([this] { HandleSpawnedCardPlaced(); });
    endedToken_ = drag.OnEndDragAction.Subscribe([this] { HandleSpawnedCardDragEnded(); });
}

void BuildingInteractable::UnsubscribeSpawnedCard() {
    if (DraggableItem* drag = spawnedDrag_.Get()) {
        drag->OnPlaced.Unsubscribe(placedToken_);
        drag->OnEndDragAction.Unsubscribe(endedToken_);
    }
    spawnedDrag_.Reset();
    placedToken_ = endedToken_ = 0;
}

FortInstance* BuildingInteractable::SpawnFortCard(const engine::PointerEventData& e) {
    const game::BuildingData* def = BuildingData();
    if (!HasCardPool() || !def) return nullptr;
    FortInstance* card = TakePooledCard(glm::vec3(0.0f));
    if (!card) return nullptr;
    DraggableItem* drag = card->draggableItem.Get();
    if (!drag) {
        ReturnPooledCard(card);
        return nullptr;
    }
    const glm::vec3 pos = GetPointerWorldPosition(e.position, card->transform().position().z);
    engine::Tweens().KillTweens(&card->gameObject(), true);
    // A pooled card can carry state from its last use. A stale holder would matter here, since
    // HandleSpawnedCardDragEnded reads it to tell a used-up card from one standing on the board.
    card->attachedHolder.Reset();
    drag->card = card;
    drag->isPurchased = true;
    drag->isBeingDragged = false;
    drag->isLocked = false;
    SubscribeSpawnedCard(*drag);
    card->InitBuilding(def);
    drag->paidWith = CardPayment::BuildPoints;
    card->characterTeam = CharacterTeam::Player;
    card->transform().SetPosition(pos);
    card->FitTransform(false, kCardFitDuration);
    SetCardProbes(*card, nullptr);
    return card;
}

bool BuildingInteractable::BeginFortCardDrag(DraggableItem* draggable,
                                             const engine::PointerEventData& e) {
    DragManager* dm = Controller();
    if (!dm || !draggable || !dm->shouldDrag) return false;
    if (dm->tutorialMode) {
        // The tutorial's tray step: the card this button hands out is the one allowed.
        if (dm->tutorialDragSource() == this) dm->EnableTutorialMode(draggable, dm->mergeAllowed);
        if (dm->allowedDraggable() != static_cast<IDraggable*>(draggable)) {
            // Once per press: the button tries again on every move of the pointer.
            if (!tutorialRefusalShown_)
                DraggableItem::OnDropRefused().Invoke(draggable, DropRefusal::NotThisStep);
            tutorialRefusalShown_ = true;
            return false;
        }
    }
    // Both flags are set before the manager is called, so handlers it triggers during the start
    // already see this drag's state; a refusal takes the second one back.
    spawnedCardPlacedSuccessfully = false;
    spawnedFortDragStarted = true;
    if (!dm->StartDragCharacter(draggable)) {
        spawnedFortDragStarted = false;
        return false;
    }
    const glm::vec3 p = GetPointerWorldPosition(e.position, draggable->transform().position().z);
    draggable->OnDrag({p.x, p.y});
    isDragging = false;
    return true;
}

void BuildingInteractable::ReturnFortCardToPool(FortInstance* fortCard) {
    // The card may next serve another button, and its events must not reach this one then.
    UnsubscribeSpawnedCard();
    ReturnPooledCard(fortCard);
}

void BuildingInteractable::HandleSpawnedCardPlaced() {
    // Only notes the success; payment waits for the drag's end. OnPlaced must therefore come
    // before OnEndDragAction, or the drag counts as failed.
    spawnedCardPlacedSuccessfully = true;
}

void BuildingInteractable::HandleSpawnedCardDragEnded() {
    UnsubscribeSpawnedCard();
    const bool placed = spawnedCardPlacedSuccessfully;
    if (FortInstance* card = spawnedFortCard.Get()) {
        // A card that is inactive and has no holder was used up, as in a merge. It goes back to
        // the pool although the drag succeeded, and the price is still charged.
        const bool consumed = !card->attachedHolder && !card->gameObject().activeInHierarchy();
        if (!placed || consumed) ReturnPooledCard(card);
    }
    OnPointerUp(placed);
}

void BuildingInteractable::OnPointerUp(bool isSuccessfullyPlaced) {
    isDragging = false;
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group) group->blocksRaycasts = true;
    engine::RectTransform* r = rectTransform.Get();
    if (isSuccessfullyPlaced) {
        // Paying raises OnMeatModified, which comes straight back through CheckIntractablity: with
        // 7 points and Cost 5, the 2 left turn this button grey before the lines below run.
        if (BuildingLoader* loader = troopLoader.Get()) loader->ConsumeMeat(Cost);
        if (r) r->SetAnchoredPosition(originalPosition);
    } else if (r) {
        // The tween can outlive the button, so it holds a checked reference instead of the raw
        // pointer: once the rectangle is gone it reads zero and writes nothing. Setting the target
        // lets the next press find and kill it.
        engine::Ref<engine::RectTransform> ref(r);
        engine::Tweens()
            .AnchorMove([ref] { return ref ? ref->anchoredPosition() : glm::vec2(0.0f); },
                        [ref](glm::vec2 p) {
                            if (ref) ref->SetAnchoredPosition(p);
                        },
                        originalPosition, kReturnDuration)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(r);
    }
    if (group) {
        // A quick release can come before the fade-out has finished; left running, it would draw
        // alpha back to 0.
        engine::Tweens().KillTweens(group);
        group->alpha = 1.0f;
        engine::Tweens().Fade(*group, 1.0f, kFadeInDuration, engine::Ease::InOutQuad);
    }
    // A placed card stays on the board and the button merely forgets it; clearing isSpawned allows
    // the next press to take a new card.
    spawnedFortCard.Reset();
    isSpawned = false;
    spawnedCardPlacedSuccessfully = false;
    spawnedFortDragStarted = false;
}

}  // namespace game

/*
 * Carries one drag of a card from pick-up to release and decides what the drop means. OnStartDrag
 * records the scale, sorting order and pointer offset, OnDrag moves the card and tests the probes,
 * and OnEndDrag tests again at the last pointer target before applying the merge rule, the
 * survivor check and the purchase. The steps share allHit and upgradable: upgradable leads to a
 * merge, allHit alone to a placement, and neither to a failed drop through FinishPlacement.
 * isBeingDragged is cleared first on each way out, so a drag ends once.
 */
#include "game/board/draggable_item.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/smooth_damp.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "game/board/drag_manager.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/raycast_pointers.h"
#include "game/core/coins_manager.h"

namespace game {

std::string_view RefusalText(DropRefusal reason) {
    switch (reason) {
        case DropRefusal::NotEnoughCoins:
            return "Not enough coins";
        case DropRefusal::Locked:
            return "Locked";
        case DropRefusal::LevelsDiffer:
            return "Levels differ";
        case DropRefusal::NotThisStep:
            return "Follow the hand";
    }
    return "";
}

// The event is thread_local: a listener added on one thread does not hear a drop refused on
// another.
engine::Event<DraggableItem*, DropRefusal>& DraggableItem::OnDropRefused() {
    static thread_local engine::Event<DraggableItem*, DropRefusal> event;
    return event;
}

void DraggableItem::Awake() {
    InitPoints();
}

// Runs again at every drag start, so probes put into RaycastPoints after Awake are also bound to
// this card.
void DraggableItem::InitPoints() {
    for (const auto& p : RaycastPoints)
        if (RaycastPointers* probe = p.Get()) probe->InitThisPoint(this);
}

void DraggableItem::RaiseSorting(bool raised) {
    engine::Canvas* c = sortingCanvas.Get();
    if (!c) return;
    if (raised) {
        // The resting order is saved only here, so raises and lowers must alternate. A second
        // raise in a row would save dragSortingOrder as the resting order and leave the card on
        // top.
        restingSortingOrder_ = c->sortingOrder;
        c->sortingOrder = dragSortingOrder;
    } else {
        c->sortingOrder = restingSortingOrder_;
    }
}

void DraggableItem::OnStartDrag(glm::vec2 p) {
    if (isLocked) return;
    InitPoints();
    isBeingDragged = true;
    // A card picked while it still settles (seat scale, move to its cell) settles at once, so it
    // neither stays small nor gets pulled back while it follows the pointer.
    engine::Tweens().KillTweens(&gameObject(), true);
    // Must be read after the running tweens have ended. A scale caught halfway through a tween
    // would be restored on release as if it were the full size.
    originalScale = transform().localScale;
    RaiseSorting(true);
    engine::Tweens().Scale(transform(), originalScale * 1.1f, 0.1f);
    const glm::vec3 pos = transform().position();
    // x and y are differences, but z is the card's own depth, which OnDrag uses unchanged. A card
    // at (5, 3) picked at (4, 1) gets the offset (1, 2), so a pointer at (6, 1) asks for (7, 3).
    dragOffset = glm::vec3(pos.x - p.x, pos.y - p.y, pos.z);
    hasFollowTarget_ = false;
    for (const auto& probe : RaycastPoints)
        if (RaycastPointers* r = probe.Get()) r->OnStartDrag();
    OnStartDragAction.Invoke();
}

void DraggableItem::OnDrag(glm::vec2 p) {
    if (isLocked) return;
    const float dt = engine::DeltaTime();
    const glm::vec3 target(p.x + dragOffset.x, p.y + dragOffset.y, dragOffset.z);
    followTarget_ = target;
    hasFollowTarget_ = true;
    transform().SetPosition(
        engine::SmoothDamp(transform().position(), target, dragVelocity, kFollowSmoothTime, dt));
    IsPlacedRight();
    OnDragAction.Invoke();
}

// Folds the probe results into the two flags and stops at the first decisive one: a merge sets
// both, a miss clears both. Probe order therefore matters, since a miss at an earlier probe ends
// the loop before a later one can report a merge.
bool DraggableItem::IsPlacedRight() {
    allHit = true;
    upgradable = false;
    for (const auto& p : RaycastPoints) {
        RaycastPointers* probe = p.Get();
        if (!probe) continue;
        const auto [hit, merge] = probe->CheckHit();
        if (merge) {
            allHit = true;
            upgradable = true;
            // Written only on a merge and not cleared otherwise, so assumedGrid is to be read only
            // while upgradable is true.
            assumedGrid = probe->AssumedGrid;
            break;
        }
        if (!hit) {
            allHit = false;
            upgradable = false;
            break;
        }
    }
    return allHit;
}

void DraggableItem::OnEndDrag() {
    if (isLocked || !isBeingDragged) return;
    isBeingDragged = false;
    RaiseSorting(false);
    engine::Tweens().Scale(transform(), originalScale, 0.1f);
    if (hasFollowTarget_) transform().SetPosition(followTarget_);
    hasFollowTarget_ = false;
    IsPlacedRight();
    std::optional<DropRefusal> refusal;
    if (!allHit) refusal = RefusalAtProbes();
    DragManager* dm = dragManager.Get();
    // Both flags have to go. A merge also sets allHit, and clearing upgradable alone would send
    // the card on to be bought and placed on the occupied cell.
    if (dm && !dm->mergeAllowed && upgradable) {
        allHit = upgradable = false;
        if (dm->tutorialMode) refusal = DropRefusal::NotThisStep;
    }
    // A merge target must still take the card before anything is paid for.
    FortInstance* self = card.Get();
    GridHolder* target = upgradable ? assumedGrid.Get() : nullptr;
    FortInstance* survivor = target ? target->AttachedCard.Get() : nullptr;
    // Past this check upgradable implies a non-null survivor, which the UpgradeLevel call at the
    // end relies on.
    if (upgradable && !(survivor && survivor->CanBeMergeTarget() && survivor->IsSameLevel(self)))
        allHit = upgradable = false;
    // Payment is the last condition, so a drop that has already failed costs nothing.
    if (!isPurchased && allHit && !Purchase()) {
        allHit = upgradable = false;
        refusal = DropRefusal::NotEnoughCoins;
    }
    if (refusal) OnDropRefused().Invoke(this, *refusal);

    if (!upgradable) {
        FinishPlacement();
        return;
    }
    // On a merge the probes only drop their preview. They get no OnEndDrag and the card no move to
    // a cell, because UpgradeLevel takes it off the board.
    for (const auto& p : RaycastPoints)
        if (RaycastPointers* probe = p.Get()) probe->ClearPreviewState();
    survivor->UpgradeLevel(self);
    OnPlaced.Invoke();
    OnEndDragAction.Invoke();
}

// The first board cell found under a probe settles the answer, tested in the order team, lock,
// gate, level. A level 2 card over a live level 3 card gives LevelsDiffer; a cell of the other
// team gives no reason at all.
std::optional<DropRefusal> DraggableItem::RefusalAtProbes() const {
    const FortInstance* self = card.Get();
    const engine::Scene* scene = gameObject().scene();
    if (!self || !scene) return std::nullopt;
    for (const auto& p : RaycastPoints) {
        const RaycastPointers* probe = p.Get();
        if (!probe) continue;
        // Locked cells take no pointer queries (their colliders are off): look by area.
        const glm::vec3 at = probe->transform().position();
        for (GridHolder* cell : scene->FindObjectsOfType<GridHolder>()) {
            if (cell->isOptionCardHolder || !cell->ContainsPoint(at)) continue;
            if (cell->EffectiveTeam() != self->characterTeam) return std::nullopt;
            if (cell->isLocked) return DropRefusal::Locked;
            if (const IPlacementGate* gate = IPlacementGate::Current();
                gate && cell->EffectiveTeam() == CharacterTeam::Player &&
                !gate->IsPlacementAllowed(cell))
                return DropRefusal::NotThisStep;
            const FortInstance* other = cell->AttachedCard.Get();
            if (other && other != self && other->CanBeMergeTarget() && !other->IsSameLevel(self))
                return DropRefusal::LevelsDiffer;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

GridHolder* DraggableItem::LiftedFromCell() const {
    if (!isBeingDragged) return nullptr;
    for (const auto& p : RaycastPoints)
        if (const RaycastPointers* probe = p.Get())
            if (GridHolder* cell = probe->CurrentGrid.Get(); cell && !cell->isOptionCardHolder)
                return cell;
    return nullptr;
}

// MoveToGrid averages the probes' CurrentGrid cells, so it has to follow their OnEndDrag.
void DraggableItem::FinishPlacement() {
    if (allHit) OnPlaced.Invoke();
    for (const auto& p : RaycastPoints)
        if (RaycastPointers* probe = p.Get()) probe->OnEndDrag(allHit);
    OnEndDragAction.Invoke();
    MoveToGrid();
}

void DraggableItem::CancelDrag() {
    if (!isBeingDragged) return;
    isBeingDragged = false;
    RaiseSorting(false);
    engine::Tweens().Scale(transform(), originalScale, 0.1f);
    // With both flags cleared, FinishPlacement treats this as a failed drop: OnPlaced is not
    // raised, nothing is bought and no refusal is announced.
    allHit = upgradable = false;
    hasFollowTarget_ = false;
    FinishPlacement();
}

void DraggableItem::AbandonDrag() {
    if (!isBeingDragged) return;
    isBeingDragged = false;
    hasFollowTarget_ = false;
    RaiseSorting(false);
    for (const auto& p : RaycastPoints)
        if (RaycastPointers* probe = p.Get()) {
            probe->ClearAssumedGrid();
            probe->CurrentGrid.Reset();
        }
}

// Safe to repeat: a paid card returns true without a second charge. A price of 50 fails with 49
// coins, while a price of 0 or less takes no coins and still marks the card as bought. Without a
// CoinsManager only such free cards pass.
bool DraggableItem::Purchase() {
    if (isPurchased) return true;
    FortInstance* c = card.Get();
    if (!c) {
        engine::Log::Error("[DraggableItem] Purchase called but FortInstance is null.");
        return false;
    }
    const int price = c->cardPrice;
    if (CoinsManager* coins = CoinsManager::Instance()) {
        if (coins->coins < static_cast<float>(std::max(price, 0))) return false;
        if (price > 0) coins->RemoveCoins(price);
        paidWith = CardPayment::Coins;
    } else if (price > 0) {
        engine::Log::Warn("[DraggableItem] CoinsManager missing, cannot purchase paid card.");
        return false;
    }
    isPurchased = true;
    return true;
}

// Averages the cells under the probes, so a card over cells at (0, 0) and (2, 0) rests at (1, 0).
// With no cell it keeps its own x and y; the depth is 0 either way.
glm::vec3 DraggableItem::GridCenter() const {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const auto& p : RaycastPoints) {
        const RaycastPointers* probe = p.Get();
        const GridHolder* cell = probe ? probe->CurrentGrid.Get() : nullptr;
        if (!cell) continue;
        sum += cell->transform().position();
        ++n;
    }
    if (n == 0) {
        const glm::vec3 pos = transform().position();
        return {pos.x, pos.y, 0.0f};
    }
    return {sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), 0.0f};
}

void DraggableItem::MoveToGrid() {
    engine::Tweens().Move(transform(), GridCenter(), 0.4f);
}

// Cells are detached first, then the drag starts and ends without an OnDrag between. No follow
// target is set, so the drop is judged where the card already stands.
void DraggableItem::SimulateDrag() {
    for (const auto& p : RaycastPoints)
        if (RaycastPointers* probe = p.Get())
            if (GridHolder* cell = probe->CurrentGrid.Get()) cell->DetachCard();
    engine::Log::Info("Simulating Drag...");
    const glm::vec3 pos = transform().position();
    OnStartDrag({pos.x, pos.y});
    OnEndDrag();
}

}  // namespace game

// Sections, in order: the placement gate; the cell (phase looks, neighbours, cards attached and
// detached, merges); locks (the batched reduction, sparkles); the merge preview; looks (tints,
// highlights, scale).
#include "game/board/grid_holder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/board/ux_manager.h"
#include "game/core/pool_manager.h"

namespace game {

namespace {

// Each thread has its own registration, so a gate registered on one thread is not seen by cells
// running on another. The pointer is not owned; a gate must unregister before it is destroyed, or
// Current would hand out a dangling pointer.
thread_local IPlacementGate* gGate = nullptr;

// Seconds for the tint and scale changes when a cell becomes a target and when it stops being one.
constexpr float kAssumeDuration = 0.15f;

}  // namespace

IPlacementGate* IPlacementGate::Current() {
    return gGate;
}
void IPlacementGate::Register(IPlacementGate* gate) {
    gGate = gate;
}
void IPlacementGate::Unregister(IPlacementGate* gate) {
    // If gate B registers over gate A, a late Unregister from A leaves B in place.
    if (gGate == gate) gGate = nullptr;
}

void GridHolder::Start() {
    unsubscribeOnDisable = true;
    GameStateListener::Start();
}

// An enable that comes before Start subscribes to nothing here; an enable after it subscribes
// again, matching the unsubscribe on disable.
void GridHolder::OnEnable() {
    unsubscribeOnDisable = true;
    if (started()) SubscribeToGameState();
}

// A batch that has not been committed is thrown away: a lock of 3 with 2 pending stays at 3 when
// the cell is disabled before the commit.
void GridHolder::OnDisable() {
    GameStateListener::OnDisable();
    lockReductionSequence.Kill();
    lockReductionSequence = {};
    pendingLockReduction = 0;
    SetHammarActive(false);
}

void GridHolder::OnDestroy() {
    UnwatchCard();
}

void GridHolder::WatchCard(FortInstance* card) {
    // Dropping the previous subscription first keeps at most one card watched per cell, even when
    // the same card is attached twice.
    UnwatchCard();
    if (!card || isOptionCardHolder || EffectiveTeam() != CharacterTeam::Player) return;
    watched_ = card;
    // Both callbacks hold Refs instead of raw pointers, because the cell or the card may be gone
    // by the time the death is raised or the deferred call runs.
    engine::Ref<GridHolder> self(this);
    engine::Ref<FortInstance> ref(card);
    deathToken_ = card->OnDied.Subscribe([self, ref](Combatant*) {
        GridHolder* cell = self.Get();
        if (!cell) return;
        // After the death has run its course (the card deactivates itself last).
        cell->Invoke(0.0f, [self, ref] {
            if (GridHolder* c = self.Get()) c->ReclaimDeadCard(ref.Get());
        });
    });
}

// Does no harm when nothing is watched or when the card is already gone; the token is cleared
// either way.
void GridHolder::UnwatchCard() {
    if (FortInstance* card = watched_.Get()) card->OnDied.Unsubscribe(deathToken_);
    watched_.Reset();
    deathToken_ = 0;
}

void GridHolder::ReclaimDeadCard(FortInstance* card) {
    // The call is deferred, so the situation is checked again: a card that is alive once more, or
    // that has left this cell in the meantime, is left alone.
    if (!card || card->IsCharacterAlive || AttachedCard.Get() != card) return;
    DetachCard();
    if (DraggableItem* drag = card->draggableItem.Get())
        for (const auto& p : drag->RaycastPoints)
            if (RaycastPointers* probe = p.Get(); probe && probe->CurrentGrid.Get() == this) {
                // Probes of the card that still point at this cell are cleared before the card
                // goes back, so its next use does not begin with a stale target cell.
                probe->CurrentGrid.Reset();
                probe->AssumedGrid.Reset();
            }
    // Without a pool manager or a generic pool the card is only deactivated, not destroyed.
    PoolManager* pm = PoolManager::Instance();
    if (pm && pm->GenericCardPool)
        pm->GenericCardPool->Return(&card->gameObject());
    else
        card->gameObject().SetActive(false);
}

void GridHolder::OnGameStateChanged(GameState state) {
    engine::CanvasGroup* cg = canvasGroup.Get();
    if (!cg) return;
    // The running fade is killed first so that quick state changes do not leave two fades pulling
    // the same group towards different values.
    engine::Tweens().KillTweens(cg);
    engine::Tweens().Fade(*cg, state == GameState::Combat ? 0.0f : 1.0f, 0.3f,
                          engine::Ease::InOutSine);
}

GridParent* GridHolder::ParentGrid() const {
    return parentGrid.Get();
}

bool GridHolder::HasCard() const {
    return static_cast<bool>(AttachedCard);
}

CharacterTeam GridHolder::EffectiveTeam() const {
    if (GridParent* g = parentGrid.Get()) return g->characterTeam;
    return characterTeam;
}

bool GridHolder::ContainsPoint(const glm::vec3& p) const {
    const engine::SpriteRenderer* bg = spriteRenderer.Get();
    if (!bg) return false;
    const engine::Bounds b = bg->bounds();
    return std::abs(p.x - b.center.x) <= b.extents.x && std::abs(p.y - b.center.y) <= b.extents.y;
}

GridHolder* GridHolder::Neighbour(GridDirection d) const {
    switch (d) {
        case GridDirection::Up:
            return Up.Get();
        case GridDirection::UpRight:
            return UpRight.Get();
        case GridDirection::Right:
            return Right.Get();
        case GridDirection::DownRight:
            return DownRight.Get();
        case GridDirection::Down:
            return Down.Get();
        case GridDirection::DownLeft:
            return DownLeft.Get();
        case GridDirection::Left:
            return Left.Get();
        case GridDirection::UpLeft:
            return UpLeft.Get();
        default:
            return nullptr;
    }
}

void GridHolder::Init(GridParent* gridparent) {
    parentGrid = gridparent;
    if (gridparent) characterTeam = gridparent->characterTeam;
    // The lock number decides the state and overrides whatever isLocked held before: 0 or a
    // negative number opens the cell, 1 or more locks it.
    if (lockAmount <= 0) {
        lockAmount = 0;
        isLocked = false;
    } else {
        isLocked = true;
    }
    ApplyLockUI();
    if (engine::SpriteRenderer* bg = spriteRenderer.Get()) {
        originalScale = bg->transform().localScale;
        if (isLocked) {
            TintNow(colors.locked);
            SetBackgroundSprite(lockedSprite);
        } else if (FortInstance* card = AttachedCard.Get()) {
            // A card that was set before the start goes through the full attach, so it gets its
            // team, its link to the cell and its death watch like one placed later.
            AttachCard(card);
        } else {
            TransitionToDefault();
        }
    }
    // The steps above may have just started a scale tween or punch on the visual. Killing it and
    // setting the base scale makes the cell appear at rest.
    if (engine::Transform* v = gridvisual.Get()) {
        engine::Tweens().KillTweens(&v->gameObject());
        v->localScale = gridVisualBaseScale;
    }
    SetHighlight({}, 0);
    SetHammarActive(false);
}

// Reads the cell's own team, which Init copies from the grid. Option slots accept a card of either
// side.
bool GridHolder::IsDropTeamCompatible(const FortInstance* card) const {
    if (!card) return false;
    if (isOptionCardHolder) return true;
    return card->characterTeam == characterTeam;
}

bool GridHolder::AttachCard(FortInstance* card) {
    const CharacterTeam team = EffectiveTeam();
    if (!card) return false;
    // The gate is asked only for board cells of the player, and before anything is changed, so a
    // refusal leaves both the cell and the card as they were.
    if (team == CharacterTeam::Player && !isOptionCardHolder)
        if (IPlacementGate* gate = IPlacementGate::Current())
            if (!gate->IsPlacementAllowed(this)) return false;
    AttachedCard = card;
    card->characterTeam = isOptionCardHolder ? CharacterTeam::Player : team;
    card->transform().localScale = glm::vec3(0.0f);
    // Places the card through AttachedCard, so that field must be set first; with it empty the
    // call would return without doing anything.
    OnScaled();
    card->attachedHolder = this;
    card->Attached();
    WatchCard(card);
    isFilled = true;
    SetHammarActive(false);
    TransitionToOccupied();
    if (engine::Transform* v = gridvisual.Get()) {
        // TransitionToOccupied has just started a scale tween on the same visual. It is killed and
        // the scale reset, so the punch swings around the base scale and not around a
        // half-finished value.
        engine::Tweens().KillTweens(&v->gameObject());
        v->localScale = gridVisualBaseScale;
        engine::Tweens().PunchScale(*v, glm::vec3(0.1f), 0.25f, 10, 1.0f);
    }
    // Raised last, so subscribers find the cell filled, the card linked and the death watch in
    // place.
    OnCardAttached.Invoke(true, this);
    return true;
}

// An empty cell returns at once and raises no event. The death watch ends first, so a card that
// dies after leaving no longer concerns this cell.
void GridHolder::DetachCard() {
    FortInstance* card = AttachedCard.Get();
    if (!card) return;
    UnwatchCard();
    card->Deattach();
    card->attachedHolder.Reset();
    SetHammarActive(false);
    isFilled = false;
    TransitionToDefault();
    // Subscribers still see the card that left.
    OnCardAttached.Invoke(false, this);
    AttachedCard.Reset();
}

// Unlike DetachCard, this clears AttachedCard before raising the event, so subscribers find the
// cell already empty. The event is raised even when there was no card.
void GridHolder::RemoveFill() {
    UnwatchCard();
    if (FortInstance* card = AttachedCard.Get()) {
        card->attachedHolder.Reset();
        AttachedCard.Reset();
    }
    SetHammarActive(false);
    isFilled = false;
    TransitionToDefault();
    OnCardAttached.Invoke(false, this);
}

// Hands the card to ScaleAndKill after unlinking it. OnCardAttached is not raised, so subscribers
// hear nothing of this removal.
void GridHolder::DestroyCard() {
    FortInstance* card = AttachedCard.Get();
    if (!card) return;
    UnwatchCard();
    card->Deattach();
    card->attachedHolder.Reset();
    card->ScaleAndKill();
    SetHammarActive(false);
    isFilled = false;
    TransitionToDefault();
    AttachedCard.Reset();
}

// Snaps to the occupied look first, which cuts off any hover or preview tint still running. It
// then links and places whichever card AttachedCard holds at that moment, without raising
// OnCardAttached.
void GridHolder::OnMerge() {
    ForceOccupiedVisuals();
    TransitionToOccupied();
    SetHammarActive(false);
    if (engine::Transform* v = gridvisual.Get()) {
        engine::Tweens().KillTweens(&v->gameObject());
        v->localScale = gridVisualBaseScale;
        engine::Tweens().PunchScale(*v, glm::vec3(0.15f), 0.3f, 10, 1.0f);
    }
    if (FortInstance* card = AttachedCard.Get()) {
        card->attachedHolder = this;
        OnScaled();
    }
}

void GridHolder::OnScaled() {
    FortInstance* card = AttachedCard.Get();
    if (!card) return;
    if (isOptionCardHolder) {
        card->AttachToOption(transform());
        return;
    }
    card->AttachToGrid(transform());
    engine::Transform* v = gridvisual.Get();
    // Set after AttachToGrid so that the card ends up on the visual part, or on the cell itself
    // when there is none, wherever that call put it.
    card->transform().SetPosition(v ? v->position() : transform().position());
}

// ---- Locks

void GridHolder::ApplyLockUI() {
    if (engine::GameObject* badge = lockObject.Get()) badge->SetActive(isLocked);
    if (engine::Text* text = lockAmountText.Get()) {
        text->gameObject().SetActive(isLocked);
        if (isLocked) text->SetText(std::to_string(lockAmount));
    }
    // A locked cell's collider is off, so physics queries do not hit it. ContainsPoint works from
    // the drawn bounds and still finds it.
    if (engine::Collider2D* c = holderCollider.Get()) c->SetEnabled(!isLocked);
}

// Leaves lockAmount alone, so callers set the number first; ApplyLockUI prints it while the cell
// is locked. Without a background only the lock badge, number and collider are updated.
void GridHolder::SetLocked(bool locked) {
    isLocked = locked;
    ApplyLockUI();
    if (!spriteRenderer) return;
    if (locked) {
        TintNow(colors.locked);
        SetBackgroundSprite(lockedSprite);
    } else if (HasCard()) {
        TransitionToOccupied();
    } else {
        TransitionToDefault();
    }
}

// A batch still running after this does no damage: its commit takes min(0, pending) = 0, and the
// finish drops what is pending.
void GridHolder::Unlock() {
    lockAmount = 0;
    SetLocked(false);
}

void GridHolder::RefreshLockUI() {
    ApplyLockUI();
}

void GridHolder::HideLockUIImmediate() {
    if (engine::GameObject* badge = lockObject.Get()) badge->SetActive(false);
    if (engine::Text* text = lockAmountText.Get()) text->gameObject().SetActive(false);
}

void GridHolder::ReduceLockValue(int amount) {
    if (amount <= 0) return;
    // A reduction on an open cell only brings its state in line: number 0, lock look off.
    if (!isLocked || lockAmount <= 0) {
        lockAmount = 0;
        SetLocked(false);
        return;
    }
    // Reductions that arrive during the wait join the running batch without restarting it. With a
    // lock of 5, a reduction of 1 at 0 s and one of 2 at 0.4 s are committed together at 1 s,
    // leaving 2.
    pendingLockReduction += amount;
    if (!lockReductionSequence.IsActive()) StartLockReductionSequence();
}

void GridHolder::StartLockReductionSequence() {
    if (!isLocked || lockAmount <= 0 || pendingLockReduction <= 0) {
        pendingLockReduction = 0;
        SetHammarActive(false);
        return;
    }
    SetHammarActive(true);
    engine::Ref<GridHolder> self(this);
    engine::Sequence seq = engine::Tweens().NewSequence();
    // The callbacks carry the id of their own sequence, so a late finish or kill of an old one
    // cannot clear the handle of a newer one.
    const engine::TweenId id = seq.id();
    seq.AppendInterval(kLockCommitDelay)
        .AppendCallback([self] {
            if (self) self->CommitLockReduction();
        })
        .SetTarget(this)
        .OnComplete([self, id] {
            if (self) self->FinishLockReduction(id);
        })
        .OnKill([self, id] {
            if (self && self->lockReductionSequence.id() == id) self->lockReductionSequence = {};
        });
    lockReductionSequence = seq;
}

void GridHolder::CommitLockReduction() {
    if (!gameObject().activeInHierarchy()) return;
    // Never takes more than the lock has: a lock of 2 with 5 pending gives m = 2, the cell opens,
    // and the remaining 3 are dropped in FinishLockReduction.
    const int m = std::min(lockAmount, pendingLockReduction);
    lockAmount -= m;
    pendingLockReduction -= m;
    if (lockAmount <= 0) {
        lockAmount = 0;
        SetLocked(false);
    } else if (engine::Text* text = lockAmountText.Get()) {
        text->SetText(std::to_string(lockAmount));
    }
}

void GridHolder::FinishLockReduction(engine::TweenId id) {
    if (lockReductionSequence.id() == id) lockReductionSequence = {};
    SetHammarActive(false);
    // A commit that leaves the lock up uses up all that was pending, so anything pending here came
    // in afterwards and gets a round of its own.
    if (isLocked && lockAmount > 0 && pendingLockReduction > 0)
        StartLockReductionSequence();
    else
        pendingLockReduction = 0;
}

// Takes one off the lock of each locked neighbour in the given directions. The reduction starts
// when its sparkle lands or, without a sparkle, after the fallback delay, and then waits out the
// neighbour's own batch: a sparkle of 0.5 s plus the 1 s commit delay changes the number after
// about 1.5 s.
void GridHolder::UnlockNeighboursForDirections(GridDirection dirs, UXmanager* mergeUxManager) {
    if (dirs == GridDirection::None) return;
    size_t sparkle = 0;
    for (GridDirection d : kNeighbourOrder) {
        if (!HasDirection(dirs, d)) continue;
        GridHolder* n = Neighbour(d);
        if (!n || !n->isLocked) continue;
        engine::ParticleSystem* effect = nullptr;
        // Only locked neighbours use up a sparkle. With three locked neighbours and two sparkles,
        // the third falls through to the plain delay; an empty entry is used up too and ends the
        // same way.
        if (mergeUxManager && sparkle < mergeUxManager->SparkleParticles.size())
            effect = mergeUxManager->SparkleParticles[sparkle++].Get();
        if (effect) {
            FlySparkle(effect->gameObject(), n);
            continue;
        }
        engine::Ref<GridHolder> target(n);
        engine::Tweens()
            .Virtual(0.0f, 1.0f, kSparkleFallbackDelay, [](float) {})
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true)
            .SetTarget(this)
            .OnComplete([target] { UnlockNeighbor(target.Get()); });
    }
}

void GridHolder::FlySparkle(engine::GameObject& effect, GridHolder* neighbour) {
    const glm::vec3 start = transform().position();
    const glm::vec3 end = neighbour->transform().position();
    engine::Ref<engine::GameObject> fx(&effect);
    engine::Ref<GridHolder> target(neighbour);
    effect.SetActive(true);
    effect.transform().SetPosition(start);
    effect.transform().localScale = glm::vec3(3.0f);
    if (auto* ps = effect.GetComponent<engine::ParticleSystem>()) {
        ps->Clear(true);
        ps->Play(true);
    }
    engine::Tweens()
        .Virtual(0.0f, 1.0f, 0.5f,
                 [fx, start, end](float t) {
                     engine::GameObject* o = fx.Get();
                     if (!o) return;
                     const float c = std::clamp(t, 0.0f, 1.0f);
                     // A parabola that is 0 at both ends and 1 halfway. At t = 0.25 it is 0.75, so
                     // the sparkle is 1.125 above the straight line with a scale of 3.9; at the
                     // top it is 1.5 and 4.2.
                     const float h = 1.0f - (2.0f * t - 1.0f) * (2.0f * t - 1.0f);
                     glm::vec3 p = start + c * (end - start);
                     p.y += 1.5f * h;
                     o->transform().SetPosition(p);
                     o->transform().localScale = glm::vec3(3.0f + 1.2f * std::clamp(h, 0.0f, 1.0f));
                 })
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetDelay(0.0f)
        .SetTarget(&effect)
        .OnComplete([fx, target] {
            // Scale and active state are put back so the same effect can fly again for a later
            // merge. The unlock below does not depend on the effect still existing.
            if (engine::GameObject* o = fx.Get()) {
                o->transform().localScale = glm::vec3(3.0f);
                o->SetActive(false);
            }
            UnlockNeighbor(target.Get());
        });
}

// Reaches the four side neighbours only, not the diagonals, and without sparkles; each one batches
// the reduction itself.
void GridHolder::ReduceOrthogonalNeighborLocks(int amount) {
    if (amount <= 0) return;
    for (GridHolder* n : {Up.Get(), Down.Get(), Left.Get(), Right.Get()})
        if (n) n->ReduceLockValue(amount);
}

void GridHolder::UnlockNeighbor(GridHolder* neighbor) {
    // Open neighbours are skipped because ReduceLockValue would run SetLocked(false) on them and
    // restart their tint and scale tweens.
    if (neighbor && neighbor->isLocked) neighbor->ReduceLockValue(1);
}

void GridHolder::ReduceNeighborLock(GridHolder* neighbor, int amount) {
    if (neighbor) neighbor->ReduceLockValue(amount);
}

// ---- Merge preview

void GridHolder::ShowMergeNeighbourPreview(GridDirection dirs) {
    // The old preview goes first, so neighbours that are no longer in the new directions do not
    // stay lit.
    ClearMergeNeighbourPreview();
    if (dirs == GridDirection::None) return;
    for (GridDirection d : kNeighbourOrder) {
        if (!HasDirection(dirs, d)) continue;
        GridHolder* n = Neighbour(d);
        if (!n || !n->isLocked) continue;
        n->AssumeAsMergeable();
        _mergePreviewNeighbours.emplace_back(n);
    }
}

// Unassume picks the look from the state at this moment, so a neighbour that opened during the
// preview returns to the open look, not the locked one.
void GridHolder::ClearMergeNeighbourPreview() {
    for (const auto& n : _mergePreviewNeighbours)
        if (GridHolder* h = n.Get()) h->Unassume();
    _mergePreviewNeighbours.clear();
}

// ---- Looks

void GridHolder::SetBackgroundSprite(const std::string& sprite) {
    if (sprite.empty()) return;
    if (engine::SpriteRenderer* bg = spriteRenderer.Get()) bg->sprite = sprite;
}

// An empty sprite name hides the overlay, and the order is then ignored.
void GridHolder::SetHighlight(const std::string& sprite, int order) {
    engine::SpriteRenderer* h = highlight.Get();
    if (!h) return;
    const bool show = !sprite.empty();
    if (show) {
        h->sprite = sprite;
        h->sortingOrder = order;
    }
    if (h->gameObject().activeSelf() != show) h->gameObject().SetActive(show);
}

void GridHolder::TintNow(const glm::vec4& color) {
    engine::SpriteRenderer* bg = spriteRenderer.Get();
    if (!bg) return;
    // A tint tween still running would overwrite the colour on its next step.
    engine::Tweens().KillTweens(bg);
    bg->color = color;
}

void GridHolder::TintTo(const glm::vec4& color, float duration) {
    engine::SpriteRenderer* bg = spriteRenderer.Get();
    if (!bg) return;
    engine::Tweens().KillTweens(bg);
    engine::Ref<engine::SpriteRenderer> ref(bg);
    // Starts from the current colour, so a tint that interrupts another continues without a jump.
    // The Ref lets the tween run on harmlessly if the renderer goes away.
    engine::Tweens()
        .Color([ref] { return ref ? ref->color : glm::vec4(1.0f); },
               [ref](glm::vec4 c) {
                   if (ref) ref->color = c;
               },
               color, duration)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(bg);
}

void GridHolder::VisualScaleTo(const glm::vec3& scale, float duration, engine::Ease ease) {
    engine::Transform* v = gridvisual.Get();
    if (!v) return;
    // Scale tweens and punches share the visual's object as their target, so this stops either
    // kind before the new one starts.
    engine::Tweens().KillTweens(&v->gameObject());
    engine::Tweens().Scale(*v, scale, duration).SetEase(ease);
}

void GridHolder::TransitionToDefault() {
    SetBackgroundSprite(isLocked ? lockedSprite : freeSprite);
    TintTo(colors.def, occupiedTransitionDuration);
    VisualScaleTo(gridVisualBaseScale, occupiedTransitionDuration, engine::Ease::InOutSine);
}

void GridHolder::TransitionToOccupied() {
    SetBackgroundSprite(freeSprite);
    TintTo(colors.occupied, occupiedTransitionDuration);
    VisualScaleTo(gridVisualBaseScale, occupiedTransitionDuration, engine::Ease::InOutSine);
}

void GridHolder::ForceOccupiedVisuals() {
    SetBackgroundSprite(freeSprite);
    TintNow(colors.occupied);
    if (engine::Transform* v = gridvisual.Get()) {
        engine::Tweens().KillTweens(&v->gameObject());
        v->localScale = gridVisualBaseScale;
    }
}

void GridHolder::Assume() {
    SetHighlight(dropTargetSprite, dropTargetOrder);
    TintTo(colors.assume, kAssumeDuration);
    VisualScaleTo(gridVisualBaseScale * 1.1f, kAssumeDuration, engine::Ease::OutBack);
}

// Changes the overlay, tint and scale but not the background sprite, so a locked neighbour still
// looks locked during the preview. Unassume ends it, as it does for Assume.
void GridHolder::AssumeAsMergeable() {
    SetHighlight(mergePreviewSprite, mergePreviewOrder);
    TintTo(colors.mergeable, kAssumeDuration);
    VisualScaleTo(gridVisualBaseScale * 1.1f, kAssumeDuration, engine::Ease::OutBack);
}

void GridHolder::Unassume() {
    const GridColors& c = colors;
    SetHighlight({}, 0);
    SetBackgroundSprite(isLocked ? lockedSprite : freeSprite);
    // The lock is considered before the fill, so a locked cell returns to the locked tint whatever
    // isFilled says.
    TintTo(isLocked ? c.locked : (isFilled ? c.occupied : c.def), kAssumeDuration);
    VisualScaleTo(gridVisualBaseScale, kAssumeDuration, engine::Ease::InOutSine);
}

void GridHolder::SwapColor(const glm::vec4& color) {
    TintNow(color);
}

void GridHolder::SetHammarActive(bool shouldBeActive) {
    engine::GameObject* h = hammarObj.Get();
    if (h && h->activeSelf() != shouldBeActive) h->SetActive(shouldBeActive);
}

}  // namespace game

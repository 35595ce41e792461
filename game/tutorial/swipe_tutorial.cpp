// Sections, in order: starting and waiting for the card; guiding (restriction, hand, events);
// the placement test; finishing and skipping.
#include "game/tutorial/swipe_tutorial.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/core/match_phase.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "game/tutorial/merge_tutorial.h"
#include "game/tutorial/mission_tutorials.h"

namespace game {

namespace {

// The wait counts unscaled time, so a change of time scale does not stretch it. Without a current
// runtime the frame adds 0.
float UnscaledDelta() {
    const engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->time.unscaledDeltaTime() : 0.0f;
}

// Null and inactive mean the same to the callers: PickReady and Watch take such a card as not
// there to drag, and IsPlacementComplete takes it as a sign that the card went into another one.
bool ActiveCard(const FortInstance* card) {
    return card && card->gameObject().activeInHierarchy();
}

}  // namespace

// ---- Starting -------------------------------------------------------------------------------

void SwipeTutorial::Initialize(GridHolder* pick, GridHolder* drop) {
    // A second call while the step runs, or after it ended, changes nothing. Without a mission
    // there is nothing to run the routine on, so the call is dropped as well.
    if (activated || finished || !mission_) return;
    if (!pick) pick = pickHolder.Get();
    if (!drop) drop = dropHolder.Get();
    // A tray step has no pick cell, so only its drop cell is required.
    if ((!pick && !IsTrayStep()) || !drop) {
        // Left idle, the chain would wait for this step for the rest of the match.
        Skip("SwipeTutorial '" + name + "' missing pick/drop holders.");
        return;
    }
    activePickHolder = pick;
    activeDropHolder = drop;
    // Set before the routine starts, because WaitThenGuide gives up as soon as it finds the step
    // not activated.
    activated = true;
    initRoutine_ = mission_->StartRoutine(WaitThenGuide());
}

// Once BeginGuiding has stored a button, that one is returned for as long as it exists. Before
// that the active cards of the tray are searched, and the first whose building is the step's own
// wins. Buildings are compared by pointer, so pickTrayBuilding must be the same definition object
// the tray uses.
BuildingInteractable* SwipeTutorial::TrayButton() const {
    if (!IsTrayStep() || !mission_) return nullptr;
    if (BuildingInteractable* b = activeTrayButton.Get()) return b;
    BuildingLoader* loader = mission_->tray.Get();
    if (!loader) return nullptr;
    for (const auto& ref : loader->ActiveTroopCards())
        if (BuildingInteractable* b = ref.Get())
            if (b->BuildingData() == pickTrayBuilding) return b;
    return nullptr;
}

// Ready means the player could start the drag right now. A tray button must be interactable and
// not in a drag already; a card on a cell must be active, unlocked, not held, and have no level-up
// pending, since its level is compared with the drop cell's card next.
bool SwipeTutorial::PickReady() const {
    if (IsTrayStep()) {
        const BuildingInteractable* b = TrayButton();
        return b && b->CanStartTutorialDrag() && b->isIntractable && !b->isDragging;
    }
    const GridHolder* cell = activePickHolder.Get();
    const FortInstance* card = cell ? cell->AttachedCard.Get() : nullptr;
    if (!ActiveCard(card) || card->LevelUpPending()) return false;
    const DraggableItem* drag = card->draggableItem.Get();
    return drag && !drag->isBeingDragged && !drag->isLocked;
}

engine::Routine SwipeTutorial::WaitThenGuide() {
    float elapsed = 0.0f;
    // A card that is ready at once starts the guiding without losing a frame. With cardWaitSeconds
    // at 5 and frames of 0.02 s the loop gives up after about 250 frames; with 0 it is not entered
    // and the test below decides alone.
    while (elapsed < cardWaitSeconds && !PickReady()) {
        co_await engine::NextFrame{};
        // The step may have been finished or skipped while the routine slept, so its state is read
        // again after each frame.
        if (!activated || finished) co_return;
        elapsed += UnscaledDelta();
    }
    if (!activated || finished) co_return;
    // The cells are held by references that can go empty during the wait, so they are tested again
    // before BeginGuiding uses them.
    if (!activeDropHolder || (!IsTrayStep() && !activePickHolder)) {
        Skip("SwipeTutorial '" + name + "' missing pick/drop holders.");
        co_return;
    }
    // Tells a card that came in time from a wait that ran out. One that gets ready in the very
    // last frame still counts.
    if (!PickReady()) {
        Skip(IsTrayStep()
                 ? "SwipeTutorial '" + name + "' could not find its tray card ready."
                 : "SwipeTutorial '" + name + "' could not find draggable card on pick holder.");
        co_return;
    }
    BeginGuiding();
}

// ---- Guiding --------------------------------------------------------------------------------

bool SwipeTutorial::CellTakesCard(const GridHolder* drop) const {
    // Answers for an empty cell and for a merge. A cell without a card but marked as filled is
    // refused, and an occupied one is accepted only if the step allows merging and the levels
    // match.
    if (!drop || drop->isLocked || !drop->gameObject().activeInHierarchy()) return false;
    const FortInstance* there = drop->AttachedCard.Get();
    if (!there) return !drop->isFilled;
    if (!allowMerge || !there->CanBeMergeTarget()) return false;
    // The tray's card does not exist until the drag begins, so the building's starting level
    // stands in for it. With a starting level of 1, a cell card of level 1 is accepted and one of
    // level 2 is not.
    if (IsTrayStep())
        return pickTrayBuilding && there->cardLevel == pickTrayBuilding->startingLevel;
    const FortInstance* card = activeCard.Get();
    // The card's own cell is no target, though the card trivially has the same level as itself.
    return card && there != card && there->IsSameLevel(card);
}

// One pass keeps the first cell of each sort, in the order of playerCells. With a mergeable card
// on cell 1 and free cells 3 and 5, a merge-guide step gets cell 1 and another step cell 3. If the
// preferred sort is missing the other is used, and null means that no cell will do.
GridHolder* SwipeTutorial::FallbackDropCell() const {
    GridHolder* merge = nullptr;
    GridHolder* free = nullptr;
    for (const auto& ref : mission_->playerCells) {
        GridHolder* cell = ref.Get();
        if (!cell || cell == activePickHolder.Get() || !CellTakesCard(cell)) continue;
        GridHolder*& slot = cell->AttachedCard ? merge : free;
        if (!slot) slot = cell;
    }
    if (useMergeGuide) return merge ? merge : free;
    return free ? free : merge;
}

glm::vec3 SwipeTutorial::PickScreenPoint() const {
    // A tray button let go slides back home: where it stood when the step began.
    if (IsTrayStep()) return trayHomeScreen_;
    if (GridHolder* cell = activePickHolder.Get())
        return mission_->GetScreenPosition(&cell->transform());
    return originalScreenPos;
}

engine::Transform* SwipeTutorial::CardTransform() const {
    if (FortInstance* c = activeCard.Get()) return &c->transform();
    if (GridHolder* cell = activePickHolder.Get()) return &cell->transform();
    return nullptr;
}

// Runs straight after PickReady succeeded, with no wait between, so the card, its drag item or the
// tray button is used without a null test. The order matters: the drop cell is settled first, then
// the state before the drop is recorded, and only then are drags restricted and events subscribed.
void SwipeTutorial::BeginGuiding() {
    GridHolder* drop = activeDropHolder.Get();
    DraggableItem* drag = nullptr;
    if (!IsTrayStep()) {
        FortInstance* card = activePickHolder->AttachedCard.Get();
        activeCard = card;
        drag = card->draggableItem.Get();
        interactable = drag;
    } else {
        activeTrayButton = TrayButton();
        trayHomeScreen_ = mission_->GetScreenPosition(&activeTrayButton->transform());
    }
    // Skipping here is still cheap: guiding is false and no restriction has begun, so
    // OnTutorialFinished does not try to lift one.
    if (!CellTakesCard(drop)) {
        GridHolder* other = dropFallback ? FallbackDropCell() : nullptr;
        if (!other) {
            Skip("SwipeTutorial '" + name + "' skipped: its drop cell cannot take the card.");
            return;
        }
        engine::Log::Info("SwipeTutorial '" + name +
                          "': its drop cell cannot take the card; guiding to another cell.");
        drop = other;
        activeDropHolder = other;
    }
    originalScreenPos = PickScreenPoint();
    endScreenPos = mission_->GetScreenPosition(&drop->transform());
    // IsPlacementComplete recognises a merge by comparing with this snapshot, so it must be taken
    // before the player can drag. An empty cell is recorded as level -1.
    initialDropCard = drop->AttachedCard;
    initialDropCardLevel = initialDropCard ? initialDropCard->cardLevel : -1;
    activeHand = handTransform ? handTransform : mission_->handTransform;

    mission_->BeginSwipeRestriction(drag, IsTrayStep() ? nullptr : activePickHolder.Get(), drop,
                                    allowMerge);
    // The tray's drag item is not spawned yet, so the drag manager is told the button as the
    // permitted source instead of an item.
    if (IsTrayStep())
        if (DragManager* dm = mission_->dragManager.Get()) {
            dm->EnableTutorialMode(nullptr, allowMerge);
            dm->SetTutorialDragSource(activeTrayButton.Get());
        }
    mission_->HelperText(helperTxt);
    mission_->Refocus(originalScreenPos);

    // The cell subscribed to is remembered apart from activeDropHolder, so Stop unsubscribes from
    // that very object.
    watchedDrop_ = drop;
    // The event also reports cards leaving the cell, hence the test of attached. A foreign card on
    // the cell does not finish the step, since the placement test runs as well.
    dropToken_ = drop->OnCardAttached.Subscribe([this](bool attached, GridHolder* cell) {
        if (attached && cell == activeDropHolder.Get() && IsPlacementComplete())
            OnTutorialFinished();
    });
    if (drag) FollowCard(*drag);
    if (BuildingInteractable* button = activeTrayButton.Get()) {
        watchedTray_ = button;
        // Each tray drag spawns a new item. Its start event is subscribed to only here, so
        // OnDragStarted is called directly rather than left to that event.
        trayToken_ = button->OnSpawnedDragItem.Subscribe(
            [this](BuildingInteractable*, DraggableItem* spawned) {
                if (!guiding || !spawned) return;
                activeCard = spawned->card;
                interactable = spawned;
                FollowCard(*spawned);
                OnDragStarted();
            });
    }
    // Until now the handlers above ignore what they hear. The flag also tells OnTutorialFinished
    // that there is a restriction to lift.
    guiding = true;
    StartHandLoop();
}

// Dropping the former item first keeps one item followed at a time, so the three tokens belong to
// followed_.
void SwipeTutorial::FollowCard(DraggableItem& item) {
    UnfollowCard();
    followed_ = &item;
    startToken_ = item.OnStartDragAction.Subscribe([this] { OnDragStarted(); });
    endToken_ = item.OnEndDragAction.Subscribe([this] { OnDragEnded(); });
    placedToken_ = item.OnPlaced.Subscribe([this] { OnPlacedHandler(); });
}

void SwipeTutorial::UnfollowCard() {
    if (DraggableItem* item = followed_.Get()) {
        item->OnStartDragAction.Unsubscribe(startToken_);
        item->OnEndDragAction.Unsubscribe(endToken_);
        item->OnPlaced.Unsubscribe(placedToken_);
    }
    followed_.Reset();
    startToken_ = endToken_ = placedToken_ = 0;
}

// During the drag the hand rests on the drop cell. Restart brings it back to the card if the drop
// fails.
void SwipeTutorial::OnDragStarted() {
    if (!guiding) return;
    StopHandLoop();
    mission_->Refocus(endScreenPos);
    ShowHandAt(endScreenPos);
}

// A check still pending from an earlier release is replaced, so one release leads to one drag-end
// check.
void SwipeTutorial::OnDragEnded() {
    if (!guiding) return;
    if (dragEndValidationRoutine) engine::StopRoutineHandle(dragEndValidationRoutine);
    dragEndValidationRoutine = {};
    ScheduleCheck(false);
}

void SwipeTutorial::OnPlacedHandler() {
    if (!guiding || waitingPlacementValidation) return;
    waitingPlacementValidation = true;
    ScheduleCheck(true);
}

// Looks at the result one frame after the drop, when the cell and the card have taken their new
// state, then finishes the step or restarts the hand. While a placed check is waiting, the
// drag-end check leaves the decision to it.
void SwipeTutorial::ScheduleCheck(bool placed) {
    struct Check {
        static engine::Routine Run(SwipeTutorial* step, bool placed) {
            co_await engine::NextFrame{};
            if (placed) {
                step->waitingPlacementValidation = false;
            } else {
                step->dragEndValidationRoutine = {};
                // A drop the placed check looks at already.
                if (step->waitingPlacementValidation) co_return;
            }
            if (!step->activated || step->finished) co_return;
            if (step->IsPlacementComplete())
                step->OnTutorialFinished();
            else
                step->Restart();
        }
    };
    // Only the drag-end routine's handle is kept for cancelling. A placed check that wakes after
    // the step ended stops at its own test of activated and finished.
    const engine::RoutineHandle h = mission_->StartRoutine(Check::Run(this, placed));
    if (!placed) dragEndValidationRoutine = h;
}

// Goes back to pointing at the card after a failed drop. The restriction and the subscriptions on
// the drop cell and the tray button stay as BeginGuiding made them.
void SwipeTutorial::Restart() {
    if (!guiding) return;
    if (IsTrayStep()) {
        // The card of a failed drop went back to its pool; the next drag brings a new one.
        UnfollowCard();
        activeCard.Reset();
        interactable.Reset();
        if (DragManager* dm = mission_->dragManager.Get())
            dm->EnableTutorialMode(nullptr, allowMerge);
    }
    originalScreenPos = PickScreenPoint();
    mission_->Refocus(originalScreenPos);
    ShowHandAt(originalScreenPos);
    StartHandLoop();
}

void SwipeTutorial::ShowHandAt(const glm::vec3& screen) {
    engine::RectTransform* hand = activeHand.Get();
    if (!hand) return;
    hand->gameObject().SetActive(true);
    mission_->PlaceAtScreen(*hand, screen);
}

void SwipeTutorial::StartHandLoop() {
    // Ends a former loop first, so two tweens do not move the same hand.
    StopHandLoop();
    MergeTutorial* guide = useMergeGuide ? mission_->mergeGuide.Get() : nullptr;
    // The merge guide replaces the straight hand, which is hidden. It works with world positions,
    // while the hand below moves between screen points.
    if (guide) {
        if (engine::RectTransform* hand = activeHand.Get()) hand->gameObject().SetActive(false);
        guide->gameObject().SetActive(true);
        if (guide->hand) guide->hand->gameObject().SetActive(true);
        const engine::Transform* from = CardTransform();
        const GridHolder* to = activeDropHolder.Get();
        if (from && to) guide->Initialize(from->position(), to->transform().position());
        return;
    }
    engine::RectTransform* hand = activeHand.Get();
    if (!hand) return;
    ShowHandAt(originalScreenPos);
    // The tween runs until killed, so it holds copies of the end points and references it tests on
    // each tick. Halfway from (100, 200) to (300, 400), t is 0.5 and the hand is at (200, 300);
    // Yoyo then takes it back the same way, one second in each direction.
    const glm::vec3 from = originalScreenPos, to = endScreenPos;
    engine::Ref<engine::RectTransform> handRef(hand);
    engine::Ref<MissionTutorials> mission(mission_);
    handTween = engine::Tweens()
                    .Virtual(0.0f, 1.0f, kHandLoopSeconds,
                             [handRef, mission, from, to](float t) {
                                 if (handRef && mission)
                                     mission->PlaceAtScreen(*handRef, from + (to - from) * t);
                             })
                    .SetEase(engine::Ease::InOutCubic)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(&hand->gameObject());
}

// Stops the movement but leaves the straight hand visible where it is; callers then move or hide
// it.
void SwipeTutorial::StopHandLoop() {
    if (handTween) handTween.Kill();
    handTween = {};
    if (!useMergeGuide || !mission_) return;
    if (MergeTutorial* guide = mission_->mergeGuide.Get()) {
        guide->DeactivateTutorial();
        if (guide->hand) guide->hand->gameObject().SetActive(false);
    }
}

bool SwipeTutorial::HandShown() const {
    if (!guiding) return false;
    if (const engine::RectTransform* hand = activeHand.Get())
        if (hand->gameObject().activeInHierarchy()) return true;
    if (useMergeGuide && mission_)
        if (const MergeTutorial* guide = mission_->mergeGuide.Get())
            if (guide->hand && guide->hand->gameObject().activeInHierarchy()) return true;
    return false;
}

// ---- The placement test ---------------------------------------------------------------------

bool SwipeTutorial::IsPlacementComplete() const {
    // Two ways count as done: the step's card stands on the drop cell, or the card first found
    // there has absorbed it. If that first card has been replaced by yet another one, the step is
    // not done.
    const GridHolder* drop = activeDropHolder.Get();
    const FortInstance* card = activeCard.Get();
    if (!drop) return false;
    const FortInstance* there = drop->AttachedCard.Get();
    if (card && there == card) return true;
    const FortInstance* first = initialDropCard.Get();
    if (!first || there != first) return false;
    // Merged in: the card went into the one that was there, which rises (after its hammer).
    if (allowMerge && card && !ActiveCard(card) &&
        (first->cardLevel > initialDropCardLevel || first->LevelUpPending()))
        return true;
    // The rise in level is proof enough by itself. From a recorded level of 1, a card now at level
    // 2 passes; one still at 1 passes only through the pending level-up above, once the dragged
    // card is inactive.
    return first->cardLevel > initialDropCardLevel;
}

// ---- Finishing ------------------------------------------------------------------------------

void SwipeTutorial::Watch() {
    if (!activated || finished || !guiding) return;
    // Tested before the reasons to skip, so a drop that succeeds in the frame the phase ends, or
    // that uses up the card in a merge, counts as done by the player.
    if (IsPlacementComplete()) {
        OnTutorialFinished();
        return;
    }
    if (const MatchPhase* phase = MatchPhase::Current();
        phase && (phase->gameOver || phase->state != GameState::CardsArrange)) {
        Skip("SwipeTutorial '" + name + "' skipped: the arranging phase ended.");
        return;
    }
    // Sold, merged away or taken back by the shop: nothing is left to drag.
    if (!IsTrayStep() && !ActiveCard(activeCard.Get()))
        Skip("SwipeTutorial '" + name + "' skipped: its card is gone.");
}

// Undoes what BeginGuiding subscribed and showed, apart from the restriction, which
// OnTutorialFinished lifts. It can run for a step that never guided, since empty references are
// passed over.
void SwipeTutorial::Stop() {
    UnfollowCard();
    if (GridHolder* drop = watchedDrop_.Get()) drop->OnCardAttached.Unsubscribe(dropToken_);
    watchedDrop_.Reset();
    dropToken_ = 0;
    if (BuildingInteractable* b = watchedTray_.Get()) b->OnSpawnedDragItem.Unsubscribe(trayToken_);
    watchedTray_.Reset();
    trayToken_ = 0;
    if (mission_) StopHandLoop();
    if (engine::RectTransform* hand = activeHand.Get()) hand->gameObject().SetActive(false);
    if (useMergeGuide && mission_)
        if (MergeTutorial* guide = mission_->mergeGuide.Get()) guide->gameObject().SetActive(false);
    guiding = false;
}

void SwipeTutorial::OnTutorialFinished() {
    // The cell's event, a delayed check and Watch can all report the same drop. Clearing activated
    // first lets one of them through, even if a call below leads back here.
    if (!activated) return;
    activated = false;
    waitingPlacementValidation = false;
    if (dragEndValidationRoutine) engine::StopRoutineHandle(dragEndValidationRoutine);
    dragEndValidationRoutine = {};
    finished = true;
    // Read before Stop, which clears the flag.
    const bool wasGuiding = guiding;
    Stop();
    if (mission_) {
        if (wasGuiding) mission_->EndSwipeRestriction();
        mission_->Finished();
    }
    if (OnFinished) {
        // Calls a copy, so the callback may replace or clear OnFinished while it runs.
        const std::function<void()> done = OnFinished;
        done();
    }
}

void SwipeTutorial::Skip(std::string_view why) {
    if (finished) return;
    engine::Log::Warn(std::string(why));
    skipped = true;
    // OnTutorialFinished acts only on an activated step, and Initialize can skip one before it was
    // activated. Both flags are set beforehand, so whoever is told of the end already sees
    // skipped.
    activated = true;
    OnTutorialFinished();
}

}  // namespace game

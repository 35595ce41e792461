// Sections, in order: set-up and registration; forced shop rolls; restrictions; the chain and
// its shop subscriptions; waiting for the arranging screen; presentation; what the runner reads.
#include "game/tutorial/mission_tutorials.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/selectable.h"
#include "game/board/drag_manager.h"
#include "game/core/match_phase.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/tutorial/merge_tutorial.h"

namespace game {

namespace {

// Duration of the ring's closing tween, in seconds.
constexpr float kRefocusSeconds = 0.35f;
// A start scale above 1 makes the ring shrink onto the target: each refocus sets it to 1.8 and
// tweens it down to 1.
constexpr float kRefocusFromScale = 1.8f;

// With no current runtime this yields 0, so a wait loop adding it up gets no nearer to its
// timeout.
float UnscaledDelta() {
    const engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->time.unscaledDeltaTime() : 0.0f;
}

// An empty string counts as blank, because all_of holds on an empty range. The unsigned char
// parameter keeps isspace defined for bytes above 127.
bool Blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------

MissionTutorials::MissionTutorials() = default;

// Covers an object destroyed without OnDestroy having run. After OnDestroy, the shop slots are
// empty and registered_ is false, so nothing is undone twice. The shop handlers capture this, so
// they must not outlive the object.
MissionTutorials::~MissionTutorials() {
    UnsubscribeShopHandlers();
    if (registered_) {
        IPlacementGate::Unregister(this);
        IShopTutorial::Unregister(this);
    }
}

// A step's index is its place in the vector, which the chain uses to find it and its holders, so
// steps must be added in playing order. The pointer must not be null.
SwipeTutorial& MissionTutorials::AddStep(std::unique_ptr<SwipeTutorial> step) {
    step->mission_ = this;
    step->index = static_cast<int>(swipeTutorials.size());
    swipeTutorials.push_back(std::move(step));
    // The reference is to the object the unique_ptr owns, so it stays valid when the vector grows.
    return *swipeTutorials.back();
}

// The null entry uses up an index so that later steps keep their numbers: AddStep, AddMissingStep,
// AddStep gives steps 0 and 2, and the chain passes over 1.
void MissionTutorials::AddMissingStep() {
    swipeTutorials.emplace_back();
}

// A tutorial already at this index is destroyed and replaced. stepIndex must not be negative, and
// the pointer must not be null.
TutorialTypes& MissionTutorials::SetButtonTutorial(int stepIndex,
                                                   std::unique_ptr<TutorialTypes> tutorial) {
    // Gaps are filled with null entries: index 2 on an empty list makes three entries, with 0 and
    // 1 null.
    if (stepIndex >= static_cast<int>(tutorialTypes.size()))
        tutorialTypes.resize(static_cast<size_t>(stepIndex) + 1);
    tutorial->mission_ = this;
    tutorialTypes[static_cast<size_t>(stepIndex)] = std::move(tutorial);
    return *tutorialTypes[static_cast<size_t>(stepIndex)];
}

void MissionTutorials::OnSingletonAwake() {
    // Registered before anything starts: the shop's first roll may come before Start.
    IPlacementGate::Register(this);
    IShopTutorial::Register(this);
    // Lets whichever comes first, OnDestroy or the destructor, unregister, and stops the other
    // from doing it again.
    registered_ = true;
}

// The forced rolls are queued right away and not after startDelay, so that they are in place for
// shop rolls made during the delay.
void MissionTutorials::Start() {
    if (!CanPlaySwipeTutorialNow()) return;
    EnsureTutorialShopOverridesQueued();
    // Tells readers that a step is coming although stepInProgress_ is still -1;
    // DelayedMainTutorial clears it.
    firstStepDue_ = !swipeTutorials.empty();
    Invoke(startDelay, [this] { DelayedMainTutorial(); });
}

void MissionTutorials::Update() {
    for (const auto& step : swipeTutorials)
        if (step) step->Watch();
    for (const auto& t : tutorialTypes)
        if (t && t->activated) {
            const engine::Button* b = t->CurrentButton();
            // A button tutorial waits for a press, so it is broken off once its button is gone,
            // disabled or hidden and can't be pressed.
            if (!b || !b->IsInteractable() || !b->gameObject().activeInHierarchy()) t->Interrupt();
        }
}

// Steps and button tutorials are stopped first, then the effects on other objects are undone: shop
// subscriptions, drag mode, reroll lock and the two registrations. The base class comes last.
void MissionTutorials::OnDestroy() {
    for (const auto& step : swipeTutorials)
        if (step) step->Stop();
    for (const auto& t : tutorialTypes)
        if (t) t->StopListening();
    UnsubscribeShopHandlers();
    if (DragManager* dm = dragManager.Get(); dm && swipeSequenceActive_) dm->DisableTutorialMode();
    // Does nothing unless this object holds the lock.
    LockReroll(false);
    if (registered_) {
        IPlacementGate::Unregister(this);
        IShopTutorial::Unregister(this);
        registered_ = false;
    }
    Singleton::OnDestroy();
}

// For level 0, LevelUnlocked() of 0 still guides, while 1 means the level is won and is played
// unguided.
bool MissionTutorials::Guides(int level) {
    // A won level is played unguided when the player picks it again.
    return Init::CurrentLevelSelected() == level && Init::LevelUnlocked() <= level;
}

bool MissionTutorials::CanPlaySwipeTutorialNow() const {
    return !isHomeScreen && Guides(guidedLevel);
}

// ---- Forced shop rolls ----------------------------------------------------------------------

GearSelectorManager::BuildingList MissionTutorials::BuildTutorialShopRoll(
    const std::vector<TutorialCardReference>& configuredCards, GearSelectorManager* selector,
    const std::string& rollLabel) {
    // Position in this list is the shop slot, so an empty slot is a null entry and is not left
    // out.
    GearSelectorManager::BuildingList roll;
    for (const TutorialCardReference& ref : configuredCards) {
        if (roll.size() >= static_cast<size_t>(GearSelectorManager::kRollSize)) break;
        if (ref.dontSpawnCard) {
            // A slot left empty on purpose gives no warning, unlike a reference that can't be
            // resolved.
            roll.push_back(nullptr);
            continue;
        }
        const BuildingData* b = selector ? selector->GetBuildingByType(ref.buildingType) : nullptr;
        if (!b)
            engine::Log::Warn(fmt::format(
                "MissionTutorials: tutorial override roll '{0}' has an unresolved card reference "
                "at slot {1}.",
                rollLabel, roll.size() + 1));
        // Null is pushed for an unresolved card too, so the cards after it keep their slots.
        roll.push_back(b);
    }
    // Null entries count as slots, so one card plus one dontSpawnCard makes 2 and warns. An empty
    // roll is no mistake: it means that nothing is forced.
    if (roll.size() == 1 || roll.size() == 2)
        engine::Log::Warn(
            fmt::format("MissionTutorials: tutorial override roll '{0}' resolved to {1} slots. "
                        "Expected 3.",
                        rollLabel, roll.size()));
    return roll;
}

// Reached both from Start and from the shop through QueueShopOverridesIfNeeded; the flag makes the
// first successful call the only one that queues.
void MissionTutorials::EnsureTutorialShopOverridesQueued(GearSelectorManager* selector) {
    if (_tutorialShopOverridesQueued || groupCompleted_ || !CanPlaySwipeTutorialNow()) return;
    if (!selector) selector = gearSelector ? gearSelector.Get() : GearSelectorManager::Instance();
    // The flag stays false here, so a later call can still queue once a selector exists.
    if (!selector) return;
    selector->EnsureInitialized();
    // Drops rolls queued earlier, so the first forced roll is the first step's.
    selector->ClearOverrideRolls();
    bool queued = false;
    for (const auto& step : swipeTutorials) {
        if (!step) continue;
        const std::string label =
            Blank(step->name) ? fmt::format("Swipe Step {0}", step->index) : step->name;
        GearSelectorManager::BuildingList roll =
            BuildTutorialShopRoll(step->shopOverrideCards, selector, label);
        // A step without cards takes no place in the queue, so roll order follows only the steps
        // that have cards.
        if (roll.empty()) continue;
        selector->QueueOverrideRoll(roll);
        queued = true;
    }
    if (queued) {
        _tutorialShopOverridesQueued = true;
        return;
    }
    // The legacy rolls are a fallback, reached only when no step supplied a roll; the two sources
    // are never mixed.
    for (const TutorialShopRoll& legacy : legacyShopOverrideRolls) {
        GearSelectorManager::BuildingList roll =
            BuildTutorialShopRoll(legacy.cards, selector, legacy.name);
        if (!roll.empty()) selector->QueueOverrideRoll(roll);
    }
    // Set even if nothing was queued, so that later calls don't clear the selector's rolls again.
    _tutorialShopOverridesQueued = true;
}

// The selector passed in is used ahead of gearSelector and the singleton instance.
void MissionTutorials::QueueShopOverridesIfNeeded(GearSelectorManager& selector) {
    EnsureTutorialShopOverridesQueued(&selector);
}

// Tells whether rolls are configured, not whether they are queued or used up: the answer stays the
// same after the group completes.
bool MissionTutorials::HasConfiguredShopOverrideRolls() const {
    for (const auto& step : swipeTutorials)
        if (step && !step->shopOverrideCards.empty()) return true;
    return !legacyShopOverrideRolls.empty();
}

// ---- Restrictions ---------------------------------------------------------------------------

void MissionTutorials::BeginSwipeRestriction(IDraggable* allowedDraggable, GridHolder* sourceHolder,
                                             GridHolder* targetHolder, bool allowMerge) {
    // The placement rule takes effect even without a drag manager or draggable; those two only
    // decide whether dragging is limited as well.
    swipeSequenceActive_ = true;
    currentSwipeIsMerge_ = allowMerge;
    currentSourceHolder_ = sourceHolder;
    currentTargetHolder_ = targetHolder;
    if (DragManager* dm = dragManager.Get(); dm && allowedDraggable)
        dm->EnableTutorialMode(allowedDraggable, allowMerge);
}

// Clears the holders together with the flag, so IsPlacementAllowed lets everything through again.
// Calling it with no restriction active is allowed, as CompleteSwipeGroup may do.
void MissionTutorials::EndSwipeRestriction() {
    swipeSequenceActive_ = false;
    currentSwipeIsMerge_ = false;
    currentSourceHolder_.Reset();
    currentTargetHolder_.Reset();
    if (DragManager* dm = dragManager.Get()) dm->DisableTutorialMode();
}

// With source A and target B, a drop on A or B passes and one on C is refused.
bool MissionTutorials::IsPlacementAllowed(const GridHolder* holder) const {
    if (!swipeSequenceActive_ || !holder) return true;
    const GridHolder* source = currentSourceHolder_.Get();
    const GridHolder* target = currentTargetHolder_.Get();
    // With neither end known there is nothing to compare against, so the rule is off and does not
    // block the whole grid.
    if (!source && !target) return true;
    if (holder == target) return true;
    // The card may go back where it came from.
    return holder == source;
}

void MissionTutorials::LockReroll(bool locked) {
    // Only a change of state reaches the shop, so repeated unlocks from different paths are
    // harmless.
    if (locked == rerollLocked_) return;
    rerollLocked_ = locked;
    // A reroll during a step would take the step's card back and shift the forced rolls.
    if (UIGearPurchase* shop = uiCardPurchase.Get()) shop->SetMergeInteractableLock(locked);
}

// ---- The chain ------------------------------------------------------------------------------

SwipeTutorial* MissionTutorials::Step(int index) const {
    // An index past the end gives null, the same as a missing step, so callers need one test for
    // both.
    if (index < 0 || index >= static_cast<int>(swipeTutorials.size())) return nullptr;
    return swipeTutorials[static_cast<size_t>(index)].get();
}

// A missing step is not pending, which is how the finish handlers skip over it.
bool MissionTutorials::IsPending(int index) const {
    const SwipeTutorial* step = Step(index);
    return step && !step->finished;
}

// Null means no holder is set at mission level; StartSwipeStep then falls back to the step's own
// pickHolder.
GridHolder* MissionTutorials::ChainPick(int index) const {
    switch (index) {
        case 0:
            return firstPickHolder.Get();
        case 1:
            return secondPickHolder.Get();
        case 2:
            return thirdPickHolder.Get();
        case 3:
            return fourthPickHolder.Get();
        default:
            return nullptr;
    }
}

// Works like ChainPick, with dropHolder as the fallback.
GridHolder* MissionTutorials::ChainDrop(int index) const {
    switch (index) {
        case 0:
            return firstDropSlot.Get();
        case 1:
            return secondDropSlot.Get();
        case 2:
            return thirdDropSlot.Get();
        case 3:
            return fourthDropSlot.Get();
        default:
            return nullptr;
    }
}

void MissionTutorials::DelayedMainTutorial() {
    firstStepDue_ = false;
    if (swipeTutorials.empty()) return;
    // Passing false skips the uiReadyDelay hold, as startDelay has already run.
    StartSwipeStep(
        0, ChainPick(0), ChainDrop(0), [this] { OnStep0Finished(); }, false);
}

// Claims the step and locks the reroll at once, but the step itself begins in DelayedStep when the
// screen is ready. The finish callback releases the lock and then moves the chain on.
void MissionTutorials::StartSwipeStep(int stepIndex, GridHolder* chainPick, GridHolder* chainDrop,
                                      std::function<void()> onFinished, bool fromWaveTransition) {
    SwipeTutorial* step = Step(stepIndex);
    // A missing or finished step runs its callback immediately, so the chain continues without
    // waiting.
    if (!step || step->finished) {
        if (onFinished) onFinished();
        return;
    }
    // Started already (the shop opened and the reroll shortcut fired in the same frame).
    if (stepInProgress_ == stepIndex) return;
    GridHolder* pick = chainPick ? chainPick : step->pickHolder.Get();
    GridHolder* drop = chainDrop ? chainDrop : step->dropHolder.Get();
    // A tray step needs no pick holder, but the drop holder is required for every step.
    if ((!pick && !step->IsTrayStep()) || !drop) {
        engine::Log::Warn(fmt::format(
            "MissionTutorials: step {0} is missing pick/drop GridHolder references.", stepIndex));
        return;
    }
    // The step is released before onFinished runs, so the chain's next move sees no step in
    // progress. The index check keeps a late callback from unlocking the reroll while another step
    // runs.
    step->OnFinished = [this, stepIndex, onFinished] {
        if (stepInProgress_ == stepIndex) {
            stepInProgress_ = -1;
            LockReroll(false);
        }
        if (onFinished) onFinished();
    };
    // Set before the routine starts, so a second request for this step during the wait is turned
    // away.
    stepInProgress_ = stepIndex;
    LockReroll(true);
    // The step takes the overlay over from a button tutorial still waiting for its press.
    for (const auto& t : tutorialTypes)
        if (t) t->Interrupt();
    StartRoutine(DelayedStep(stepIndex, pick, drop, fromWaveTransition));
}

engine::Routine MissionTutorials::DelayedStep(int stepIndex, engine::Ref<GridHolder> pick,
                                              engine::Ref<GridHolder> drop,
                                              bool fromWaveTransition) {
    co_await engine::NextFrame{};
    float elapsed = 0.0f;
    // The timeout is a limit, not a failure: after uiReadyTimeout the step starts even if the
    // screen never reported ready.
    while (elapsed < uiReadyTimeout && !CardsArrangeUiReady(fromWaveTransition, elapsed)) {
        elapsed += UnscaledDelta();
        co_await engine::NextFrame{};
    }
    // Looked up again after the wait, because the step may have finished in the meantime.
    SwipeTutorial* step = Step(stepIndex);
    if (step && !step->finished) step->Initialize(pick.Get(), drop.Get());
}

// This and the next two pair a step index with its holders and its own finish handler, which is
// what links the chain.
void MissionTutorials::StartStep1(bool fromWaveTransition) {
    StartSwipeStep(
        1, ChainPick(1), ChainDrop(1), [this] { OnStep1Finished(); }, fromWaveTransition);
}
void MissionTutorials::StartStep2(bool fromWaveTransition) {
    StartSwipeStep(
        2, ChainPick(2), ChainDrop(2), [this] { OnStep2Finished(); }, fromWaveTransition);
}
void MissionTutorials::StartStep3(bool fromWaveTransition) {
    StartSwipeStep(
        3, ChainPick(3), ChainDrop(3), [this] { OnStep3Finished(); }, fromWaveTransition);
}

// Schedules this step's button tutorial, then waits for the shop to open for step 1. If step 1 is
// missing, OnStep1Finished runs directly, so the button tutorial at index 1 is scheduled too.
void MissionTutorials::OnStep0Finished() {
    ActivateTutorialWhenReady(0);
    if (IsPending(1))
        SubscribeShopOnce(1, [this] { StartStep1(true); });
    else
        OnStep1Finished();
}

// Looks up to two steps ahead: with step 2 missing or finished it waits for step 3, and with
// neither pending the group completes.
void MissionTutorials::OnStep1Finished() {
    ActivateTutorialWhenReady(1);
    if (IsPending(2))
        SubscribeShopOnce(2, [this] { StartStep2(true); });
    else if (IsPending(3))
        SubscribeShopOnce(3, [this] { StartStep3(true); });
    else
        CompleteSwipeGroup();
}

void MissionTutorials::OnStep2Finished() {
    ActivateTutorialWhenReady(2);
    if (IsPending(3))
        SubscribeShopOnce(3, [this] { StartStep3(true); });
    else
        CompleteSwipeGroup();
}

void MissionTutorials::OnStep3Finished() {
    ActivateTutorialWhenReady(3);
    CompleteSwipeGroup();
}

// Slot 0 is refused because step 0 starts from the delay, not from the shop.
void MissionTutorials::SubscribeShopOnce(int slot, std::function<void()> callback) {
    if (slot < 1 || slot >= kMaxSteps) return;
    // Removes an earlier subscription for the slot, so one shop opening can't start the step
    // twice.
    ClearShopSlot(slot);
    shopSlots_[slot].pending = true;
    shopSlots_[slot].token = UIGearPurchase::OShopActive().Subscribe([this, slot, callback] {
        // A fired handler leaves its slot at once: the reroll shortcut must not start its step
        // a second time.
        ClearShopSlot(slot);
        callback();
    });
}

void MissionTutorials::ClearShopSlot(int slot) {
    if (slot < 0 || slot >= kMaxSteps) return;
    ShopSlot& s = shopSlots_[slot];
    // A token of 0 means that nothing is subscribed, which makes clearing an empty slot harmless.
    if (s.token) UIGearPurchase::OShopActive().Unsubscribe(s.token);
    s = {};
}

void MissionTutorials::UnsubscribeShopHandlers() {
    for (int i = 0; i < kMaxSteps; ++i)
        ClearShopSlot(i);
}

bool MissionTutorials::PendingShopSubscription(int step) const {
    return step >= 0 && step < kMaxSteps && shopSlots_[step].pending;
}

// A shortcut past waiting for the shop to open. It acts only if some step is waiting for that
// event and none is running.
void MissionTutorials::OnRerollButtonClicked() {
    if (!CanPlaySwipeTutorialNow() || stepInProgress_ >= 0 || rerollScheduled_) return;
    bool pending = false;
    for (int i = 1; i < kMaxSteps; ++i)
        pending = pending || shopSlots_[i].pending;
    if (!pending) return;
    // Several clicks within one frame start just one routine.
    rerollScheduled_ = true;
    StartRoutine(RerollNextFrame());
}

// The one-frame wait lets a shop opening caused by the same click start the step first; the check
// after it then ends this routine.
engine::Routine MissionTutorials::RerollNextFrame() {
    co_await engine::NextFrame{};
    rerollScheduled_ = false;
    if (!CanPlaySwipeTutorialNow() || stepInProgress_ >= 0) co_return;
    for (int i = 1; i < kMaxSteps; ++i) {
        if (!shopSlots_[i].pending) continue;
        // Cleared before the step starts, so a later shop opening doesn't start it again.
        ClearShopSlot(i);
        if (i == 1) StartStep1(false);
        if (i == 2) StartStep2(false);
        if (i == 3) StartStep3(false);
        // Only the lowest waiting step starts; later ones keep their slots.
        co_return;
    }
}

void MissionTutorials::CompleteSwipeGroup() {
    EndSwipeRestriction();
    Finished();
    UnsubscribeShopHandlers();
    GearSelectorManager* selector =
        gearSelector ? gearSelector.Get() : GearSelectorManager::Instance();
    // Forced rolls that were not used are dropped, so the shop stops offering the tutorial's
    // cards.
    if (selector) selector->ClearOverrideRolls();
    _tutorialShopOverridesQueued = false;
    // Must accompany the reset above: with the queued flag false, this alone keeps
    // EnsureTutorialShopOverridesQueued from queuing the rolls again.
    groupCompleted_ = true;
    engine::Log::Info("MissionTutorials: the guided steps are done.");
}

// ---- Waiting for the arranging screen -------------------------------------------------------

bool MissionTutorials::CardsArrangeUiReady(bool fromWaveTransition, float elapsed) const {
    // Without a current phase this test is passed over and the remaining ones decide.
    if (const MatchPhase* phase = MatchPhase::Current();
        phase && phase->state != GameState::CardsArrange)
        return false;
    // A step started by the shop opening waits at least uiReadyDelay: by default, 0.5 s in is too
    // early and 0.6 s passes.
    if (fromWaveTransition && elapsed < uiReadyDelay) return false;
    if (const UIGearPurchase* shop = uiCardPurchase.Get();
        shop && !shop->gameObject().activeInHierarchy())
        return false;
    return IsCardsArrangeCameraReady() && IsShopPanelReady();
}

bool MissionTutorials::IsCardsArrangeCameraReady() const {
    return !cameraReady || cameraReady();
}

bool MissionTutorials::CameraMatchesPreset(glm::vec2 cameraPos, float orthoSize,
                                           glm::vec2 presetPos, float presetSize, float tolerance) {
    return std::fabs(cameraPos.x - presetPos.x) <= tolerance &&
           std::fabs(cameraPos.y - presetPos.y) <= tolerance &&
           std::fabs(orthoSize - presetSize) <= tolerance;
}

bool MissionTutorials::IsShopPanelReady() const {
    const UIGearPurchase* shop = uiCardPurchase.Get();
    if (!shop) return true;
    if (!shop->gameObject().activeInHierarchy()) return false;
    // With the default tolerance of 0.08, a panel at scale 0.93 is ready and one at 0.9 is not.
    // Depth scale is ignored.
    const glm::vec3 s = shop->transform().localScale;
    // The shop panel has no animator of its own: at its full size it is ready.
    return std::fabs(s.x - 1.0f) <= panelScaleTolerance &&
           std::fabs(s.y - 1.0f) <= panelScaleTolerance;
}

void MissionTutorials::ActivateTutorial(int idx) {
    if (!HasButtonTutorialAt(idx)) return;
    tutorialTypes[static_cast<size_t>(idx)]->InitializeMasks();
}

bool MissionTutorials::HasButtonTutorialAt(int idx) const {
    return idx >= 0 && idx < static_cast<int>(tutorialTypes.size()) &&
           tutorialTypes[static_cast<size_t>(idx)] != nullptr;
}

void MissionTutorials::ActivateTutorialWhenReady(int idx) {
    if (!HasButtonTutorialAt(idx)) return;
    StartRoutine(DelayedActivate(idx));
}

engine::Routine MissionTutorials::DelayedActivate(int idx) {
    co_await engine::NextFrame{};
    float elapsed = 0.0f;
    // Passing false leaves out the uiReadyDelay hold. As with steps, running into the timeout
    // doesn't cancel the activation.
    while (elapsed < uiReadyTimeout && !CardsArrangeUiReady(false, elapsed)) {
        elapsed += UnscaledDelta();
        co_await engine::NextFrame{};
    }
    // A step that started meanwhile has the overlay.
    if (GuidingStep() || stepInProgress_ >= 0) co_return;
    ActivateTutorial(idx);
}

// Ignored when the index has no tutorial, so SetButtonTutorial has to come first.
void MissionTutorials::AddButtonToSpecificTutorial(int tutorialIndex, engine::Button* btn) {
    if (!HasButtonTutorialAt(tutorialIndex)) return;
    tutorialTypes[static_cast<size_t>(tutorialIndex)]->targetButtons.emplace_back(btn);
}

// ---- Presentation ---------------------------------------------------------------------------

void MissionTutorials::HelperText(std::string_view txt) {
    engine::Text* label = helperText.Get();
    engine::GameObject* panel =
        helperPanel ? helperPanel.Get() : (label ? &label->gameObject() : nullptr);
    // Blank text hides the panel but leaves the old words in the label, so readers must check
    // visibility, as ShownHelperText does.
    if (Blank(txt)) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (label) label->SetText(txt);
    if (panel) panel->SetActive(true);
}

void MissionTutorials::Refocus(engine::Transform* target) {
    Refocus(GetScreenPosition(target));
}

void MissionTutorials::Refocus(const glm::vec3& targetScreenPos) {
    engine::RectTransform* panel = movementPanel.Get();
    if (!panel) return;
    panel->gameObject().SetActive(true);
    SetMovementPanelPosition(targetScreenPos);
    if (anim) anim->SetTrigger("Refocus");
    if (engine::Transform* ring = focusRing.Get()) {
        // A refocus during the previous one would otherwise leave two scale tweens pulling at the
        // same ring.
        engine::Tweens().KillTweens(&ring->gameObject());
        ring->localScale = glm::vec3(kRefocusFromScale);
        engine::Tweens().Scale(*ring, 1.0f, kRefocusSeconds).SetEase(engine::Ease::OutBack);
    }
}

// Order of preference: the game manager's camera, the one set on the mission, then the engine's
// main camera, which may be null.
engine::Camera* MissionTutorials::WorldCamera() const {
    if (const GameManager* gm = GameManager::Instance())
        if (engine::Camera* cam = gm->mainCam.Get()) return cam;
    if (engine::Camera* cam = worldCamera.Get()) return cam;
    return engine::Camera::main();
}

// The result is in screen coordinates with z at 0. A null target gives the origin.
glm::vec3 MissionTutorials::GetScreenPosition(const engine::Transform* target) const {
    if (!target) return glm::vec3(0.0f);
    if (const engine::RectTransform* rect = engine::RectTransformOf(target->gameObject()))
        if (const engine::Canvas* canvas = rect->canvas();
            canvas && canvas->rootCanvas()->renderMode == engine::CanvasRenderMode::ScreenSpace) {
            glm::vec2 corners[4];
            rect->GetScreenCorners(corners);
            // The middle of two opposite corners doesn't depend on the pivot: (100, 200) and (300,
            // 260) give (200, 230).
            const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
            return {centre, 0.0f};
        }
    const glm::vec3 p = target->position();
    const engine::Camera* cam = WorldCamera();
    // With no camera to project through, the world x and y are returned as they are.
    if (!cam) return {p.x, p.y, 0.0f};
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y, 0.0f};
}

void MissionTutorials::PlaceAtScreen(engine::RectTransform& element,
                                     const glm::vec3& screenPos) const {
    const engine::RectTransform* parent = element.parentRect();
    glm::vec2 local;
    if (parent && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                      *parent, glm::vec2(screenPos), nullptr, local)) {
        // Anchored positions count from the anchor point, local ones from the parent's pivot.
        const engine::Rect r = parent->rect();
        // For stretched anchors the reference point lies between them at the pivot's share:
        // anchors 0 and 1 with pivot 0.5 give 0.5.
        const glm::vec2 anchor =
            element.anchorMin + (element.anchorMax - element.anchorMin) * element.pivot;
        // In an 800 by 600 parent with a centred pivot, r.min() is (-400, -300). A local point
        // (100, 50) becomes (500, 350) for an anchor at (0, 0), and stays (100, 50) for one at
        // (0.5, 0.5).
        element.SetAnchoredPosition(local - (r.min() + anchor * r.size()));
        return;
    }
    // With no parent rect or no local point, the screen coordinates are used as the position, and
    // the element keeps its depth.
    const float z = element.transform().position().z;
    element.transform().SetPosition({screenPos.x, screenPos.y, z});
}

void MissionTutorials::SetMovementPanelPosition(const glm::vec3& screenPos) {
    if (engine::RectTransform* panel = movementPanel.Get()) PlaceAtScreen(*panel, screenPos);
}

// Hides only the overlay and the hint; restrictions and the chain's state are left to the caller.
void MissionTutorials::Finished() {
    if (engine::RectTransform* panel = movementPanel.Get()) panel->gameObject().SetActive(false);
    HelperText({});
}

// ---- What the runner reads ------------------------------------------------------------------

SwipeTutorial* MissionTutorials::GuidingStep() const {
    // A step that is still waiting for the screen is not guiding, so this can be null while
    // stepInProgress_ is set; DelayedActivate therefore checks both.
    for (const auto& step : swipeTutorials)
        if (step && step->guiding && !step->finished) return step.get();
    return nullptr;
}

TutorialTypes* MissionTutorials::ActiveButtonTutorial() const {
    for (const auto& t : tutorialTypes)
        if (t && t->activated) return t.get();
    return nullptr;
}

bool MissionTutorials::HandVisible() const {
    for (const auto& step : swipeTutorials)
        if (step && step->HandShown()) return true;
    return false;
}

std::string MissionTutorials::ShownHelperText() const {
    const engine::Text* label = helperText.Get();
    // The label keeps its last text while hidden, so visibility decides whether there is a hint to
    // report.
    if (!label || !label->gameObject().activeInHierarchy()) return {};
    return label->text;
}

}  // namespace game

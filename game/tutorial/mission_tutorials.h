// The guided first level: a chain of up to four swipe steps (steps 1 to 3 each wait for the
// shop to open again, or for the reroll button), the shop's rolls replaced by the steps' forced
// rolls while the chain runs, a button tutorial after each step, the focus overlay, the hint
// label and the pointing hand. While a step runs, the drag controller lets only its card move
// and the player's cells take it only on the step's drop cell (or back on its own).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "game/board/grid_holder.h"
#include "game/economy/gear_selector_manager.h"
#include "game/tutorial/swipe_tutorial.h"
#include "game/tutorial/tutorial_types.h"

namespace engine {
class Animator;
class Camera;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class BuildingLoader;
class DragManager;
class IDraggable;
class MergeTutorial;
class UIGearPurchase;

class MissionTutorials : public engine::Singleton<MissionTutorials>,
                         public IPlacementGate,
                         public IShopTutorial {
  public:
    static constexpr int kMaxSteps = 4;
    static constexpr int kGuidedLevel = 0;
    static constexpr float kCardWaitSeconds = 5.0f;
    static constexpr float kCameraTolerance = 0.08f;

    // Focus overlay: `movementPanel` is placed over a screen point; its ring (may be absent)
    // closes in on each refocus; `anim` (may be absent) gets the trigger "Refocus".
    std::shared_ptr<engine::Animator> anim;
    engine::Ref<engine::RectTransform> movementPanel;
    engine::Ref<engine::Transform> focusRing;
    engine::Ref<engine::RectTransform> handTransform;
    engine::Ref<engine::GameObject> anims;  // carried
    // The hint label and the panel behind it (the label's own object when absent).
    engine::Ref<engine::Text> helperText;
    engine::Ref<engine::GameObject> helperPanel;
    engine::Ref<UIGearPurchase> uiCardPurchase;
    engine::Ref<GridHolder> firstPickHolder, firstDropSlot, secondPickHolder, secondDropSlot,
        thirdPickHolder, thirdDropSlot, fourthPickHolder, fourthDropSlot;
    // Indexed like the steps; a null entry has no button tutorial.
    std::vector<std::unique_ptr<TutorialTypes>> tutorialTypes;
    // Steps 0 to 3; a null entry is a step the chain skips.
    std::vector<std::unique_ptr<SwipeTutorial>> swipeTutorials;
    bool isHomeScreen = false;
    std::vector<TutorialGearDefinition> forcedGearDefinitionList;
    std::vector<TutorialShopRoll> legacyShopOverrideRolls;
    float startDelay = 0.4f;
    float uiReadyDelay = 0.6f;
    float uiReadyTimeout = 2.5f;
    float panelScaleTolerance = 0.08f;
    // The level index the chain guides.
    int guidedLevel = kGuidedLevel;

    // What the scene hands in (each may be absent).
    engine::Ref<DragManager> dragManager;
    engine::Ref<GearSelectorManager> gearSelector;  // GearSelectorManager::Instance() when unset
    engine::Ref<BuildingLoader> tray;
    engine::Ref<engine::Camera> worldCamera;
    engine::Ref<MergeTutorial> mergeGuide;
    // The player's grid: where a step whose drop cell is taken looks for another.
    std::vector<engine::Ref<GridHolder>> playerCells;
    // Whether the camera has reached the arranging view; ready when unset.
    std::function<bool()> cameraReady;

    MissionTutorials();
    ~MissionTutorials() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Steps, button tutorials: give them their mission.
    SwipeTutorial& AddStep(std::unique_ptr<SwipeTutorial> step);
    void AddMissingStep();
    TutorialTypes& SetButtonTutorial(int stepIndex, std::unique_ptr<TutorialTypes> tutorial);

    // ---- Entry and gating.
    // Not on the home screen, on the guided level, and that level not won yet.
    bool CanPlaySwipeTutorialNow() const;
    // The selected level is `level` and has not been won yet.
    static bool Guides(int level);
    void EnsureTutorialShopOverridesQueued(GearSelectorManager* selector = nullptr);
    void DelayedMainTutorial();

    // ---- Restrictions used by other parts.
    bool SwipeSequenceActive() const { return swipeSequenceActive_; }
    bool CurrentSwipeIsMerge() const { return currentSwipeIsMerge_; }
    GridHolder* currentSourceHolder() const { return currentSourceHolder_.Get(); }
    GridHolder* currentTargetHolder() const { return currentTargetHolder_.Get(); }
    void BeginSwipeRestriction(IDraggable* allowedDraggable, GridHolder* sourceHolder,
                               GridHolder* targetHolder, bool allowMerge);
    void EndSwipeRestriction();
    bool IsPlacementAllowed(const GridHolder* holder) const override;
    bool HasConfiguredShopOverrideRolls() const override;
    void QueueShopOverridesIfNeeded(GearSelectorManager& selector) override;
    const std::vector<TutorialGearDefinition>& forcedGearDefinitions() const override {
        return forcedGearDefinitionList;
    }
    void OnRerollButtonClicked();

    // ---- Presentation (also used by the button tutorials).
    void HelperText(std::string_view txt);
    void Refocus(engine::Transform* target);
    void Refocus(const glm::vec3& targetScreenPos);
    glm::vec3 GetScreenPosition(const engine::Transform* target) const;
    void SetMovementPanelPosition(const glm::vec3& screenPos);
    // Places a UI element of the mission's canvas over a screen point.
    void PlaceAtScreen(engine::RectTransform& element, const glm::vec3& screenPos) const;
    void Finished();
    void ActivateTutorial(int idx);
    bool HasButtonTutorialAt(int idx) const;
    void ActivateTutorialWhenReady(int idx);
    void AddButtonToSpecificTutorial(int tutorialIndex, engine::Button* btn);
    void SetRerollButtonInteractable(bool) {}
    void EnsureRerollButtonReference() {}
    void NotifyDropSuccess() {}
    engine::Camera* WorldCamera() const;

    // ---- The chain.
    // The step with that index, or null.
    SwipeTutorial* Step(int index) const;
    bool IsPending(int index) const;  // exists and not finished
    void StartSwipeStep(int stepIndex, GridHolder* chainPick, GridHolder* chainDrop,
                        std::function<void()> onFinished, bool fromWaveTransition);
    void CompleteSwipeGroup();
    void UnsubscribeShopHandlers();
    // The readiness test of one frame of WaitForCardsArrangeUiReady, `elapsed` unscaled
    // seconds into the wait.
    bool CardsArrangeUiReady(bool fromWaveTransition, float elapsed) const;
    bool IsCardsArrangeCameraReady() const;
    bool IsShopPanelReady() const;
    // A camera at a preset: position within `tolerance` in x and y, size within it of the size
    // the preset asks for.
    static bool CameraMatchesPreset(glm::vec2 cameraPos, float orthoSize, glm::vec2 presetPos,
                                    float presetSize, float tolerance);

    // ---- What the runner and tests read.
    // The step the chain is running (waiting for the screen or its card, or guiding), or -1.
    int stepInProgress() const { return stepInProgress_; }
    // The chain is about to start its first step (the start delay runs).
    bool firstStepDue() const { return firstStepDue_; }
    SwipeTutorial* GuidingStep() const;
    // The button tutorial whose overlay shows, or null.
    TutorialTypes* ActiveButtonTutorial() const;
    bool HandVisible() const;
    // The hint shown now, or empty.
    std::string ShownHelperText() const;
    bool groupCompleted() const { return groupCompleted_; }
    bool shopOverridesQueued() const { return _tutorialShopOverridesQueued; }
    bool PendingShopSubscription(int step) const;

    // Building one forced roll: at most 3 slots, empty entries for dontSpawnCard and for
    // references the roll cannot resolve (each warned with its 1-based slot), and a warning
    // when the roll ends with 1 or 2 slots.
    static GearSelectorManager::BuildingList BuildTutorialShopRoll(
        const std::vector<TutorialCardReference>& configuredCards, GearSelectorManager* selector,
        const std::string& rollLabel);

  protected:
    void OnSingletonAwake() override;

  private:
    engine::Routine DelayedActivate(int idx);
    engine::Routine DelayedStep(int stepIndex, engine::Ref<GridHolder> pick,
                                engine::Ref<GridHolder> drop, bool fromWaveTransition);
    engine::Routine RerollNextFrame();
    // slot 1..3: the pending one-shot subscription of that step to the shop-opened event.
    void SubscribeShopOnce(int slot, std::function<void()> callback);
    void ClearShopSlot(int slot);
    void OnStep0Finished();
    void OnStep1Finished();
    void OnStep2Finished();
    void OnStep3Finished();
    void StartStep1(bool fromWaveTransition);
    void StartStep2(bool fromWaveTransition);
    void StartStep3(bool fromWaveTransition);
    void LockReroll(bool locked);
    GridHolder* ChainPick(int index) const;
    GridHolder* ChainDrop(int index) const;

    bool swipeSequenceActive_ = false;
    bool currentSwipeIsMerge_ = false;
    engine::Ref<GridHolder> currentSourceHolder_, currentTargetHolder_;
    struct ShopSlot {
        bool pending = false;
        engine::EventToken token = 0;
    };
    ShopSlot shopSlots_[kMaxSteps];
    bool _tutorialShopOverridesQueued = false;
    // Once the group is complete its forced rolls are not queued again in this match (the
    // shop would keep offering the tutorial's cards).
    bool groupCompleted_ = false;
    int stepInProgress_ = -1;
    bool firstStepDue_ = false;
    bool rerollLocked_ = false;
    bool rerollScheduled_ = false;
    bool registered_ = false;
};

}  // namespace game

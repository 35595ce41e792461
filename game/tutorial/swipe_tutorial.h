// One swipe step of the mission tutorial: the player drags one given card (from a cell, a shop
// slot or a tray button) onto one given cell while every other drag is refused. A hand slides
// from the card to the cell until the card lands there; a step whose card never stands ready
// or goes away, or that the fight interrupts, is skipped so the chain goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween_system.h"
#include "game/content/building_data.h"

namespace engine {
class RectTransform;
}

namespace game {

class BuildingInteractable;
class DraggableItem;
class FortInstance;
class GridHolder;
class MissionTutorials;

// One slot of a forced shop roll.
struct TutorialCardReference {
    bool dontSpawnCard = false;  // the slot stays empty
    BuildingType buildingType = BuildingType::Sworder;
};

// A named forced roll (the older form of configuring them).
struct TutorialShopRoll {
    std::string name;
    std::vector<TutorialCardReference> cards;
};

class SwipeTutorial {
  public:
    static constexpr float kHandLoopSeconds = 1.0f;

    std::string name;
    int index = 0;
    // The cells of the step when the chain gives none.
    engine::Ref<GridHolder> pickHolder, dropHolder;
    // A tray step: the card is the one this building's tray button hands out (no pick cell).
    const BuildingData* pickTrayBuilding = nullptr;
    engine::Ref<engine::Transform> startPoint, endPoint;  // carried
    // This step's pointing hand; the mission's when absent.
    engine::Ref<engine::RectTransform> handTransform;
    std::string helperTxt;
    std::vector<TutorialCardReference> shopOverrideCards;
    bool allowMerge = true;
    // The mission's merge guide (curved arrow) shows the way instead of the straight hand.
    bool useMergeGuide = false;
    // Seconds (unscaled) the step waits for its card to stand ready.
    float cardWaitSeconds = 5.0f;
    // When the drop cell cannot take the card as the step begins (a card the popup put there,
    // a merge made meanwhile), the step guides to another cell of the player's grid that can:
    // one it would merge with first for a merge-guide step, a free one first otherwise.
    bool dropFallback = true;
    std::function<void()> OnFinished;

    // Run state.
    bool activated = false;
    bool finished = false;
    bool skipped = false;  // finished without the player's drop
    bool guiding = false;  // the restriction is in place and the hand shows the way
    engine::Ref<DraggableItem> interactable;
    engine::TweenHandle handTween;
    glm::vec3 originalScreenPos{0.0f}, endScreenPos{0.0f};
    engine::Ref<GridHolder> activePickHolder, activeDropHolder;
    engine::Ref<BuildingInteractable> activeTrayButton;
    engine::Ref<FortInstance> activeCard;
    engine::Ref<FortInstance> initialDropCard;
    int initialDropCardLevel = -1;
    engine::Ref<engine::RectTransform> activeHand;
    bool waitingPlacementValidation = false;
    engine::RoutineHandle dragEndValidationRoutine;

    bool IsComplete() const { return finished; }
    bool IsTrayStep() const { return pickTrayBuilding != nullptr; }

    // Starts the step on these cells (the step's own when null): waits for the card, then
    // guides. Ignored while activated or finished.
    void Initialize(GridHolder* pick, GridHolder* drop);
    // The step's card is where it should be: on the drop cell, or merged into its card.
    bool IsPlacementComplete() const;
    // Ends the step as done; only while activated.
    void OnTutorialFinished();
    // Ends the step without the player's drop, with a warning, and lets the chain go on.
    void Skip(std::string_view why);
    // Called every frame by the mission while the step runs.
    void Watch();
    bool HandShown() const;
    // The tray button of a tray step, when the tray has one.
    BuildingInteractable* TrayButton() const;

  private:
    friend class MissionTutorials;

    engine::Routine WaitThenGuide();
    bool PickReady() const;
    // Whether a cell can take the step's card now (free, or a card it merges with).
    bool CellTakesCard(const GridHolder* cell) const;
    GridHolder* FallbackDropCell() const;
    void BeginGuiding();
    void Stop();
    void OnDragStarted();
    void OnDragEnded();
    void OnPlacedHandler();
    void ScheduleCheck(bool markWaiting);
    void Restart();
    void StartHandLoop();
    void StopHandLoop();
    void ShowHandAt(const glm::vec3& screen);
    void FollowCard(DraggableItem& item);
    void UnfollowCard();
    glm::vec3 PickScreenPoint() const;
    engine::Transform* CardTransform() const;

    MissionTutorials* mission_ = nullptr;
    engine::RoutineHandle initRoutine_;
    glm::vec3 trayHomeScreen_{0.0f};
    engine::Ref<DraggableItem> followed_;
    engine::EventToken startToken_ = 0, endToken_ = 0, placedToken_ = 0;
    engine::Ref<GridHolder> watchedDrop_;
    engine::EventToken dropToken_ = 0;
    engine::Ref<BuildingInteractable> watchedTray_;
    engine::EventToken trayToken_ = 0;
};

}  // namespace game

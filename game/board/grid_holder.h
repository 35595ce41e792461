// One cell of a grid: holds at most one fort card, may be locked with a number that merges
// next to it knock down (committed in batches one second after a reduction arrives, with a
// hammer shown meanwhile), and carries the cell's looks: tinted background, pulsing visual
// part, lock badge and the overlay that hides during combat. Shop option slots are cells too.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/tween/tween_system.h"
#include "game/content/grid_direction.h"
#include "game/core/character_team.h"
#include "game/core/game_state_listener.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
class Text;
class CanvasGroup;
}  // namespace engine

namespace game {

class GridParent;
class GridHolder;
class FortInstance;
class UXmanager;

// The mission tutorial's placement rule for the player's grid cells. The tutorial registers
// itself while it runs; without one every placement is allowed.
class IPlacementGate {
  public:
    virtual ~IPlacementGate() = default;
    virtual bool IsPlacementAllowed(const GridHolder* holder) const = 0;

    static IPlacementGate* Current();
    static void Register(IPlacementGate* gate);
    // Only clears the registration when `gate` is the registered one.
    static void Unregister(IPlacementGate* gate);
};

// The tints of a cell's looks, authored with the match layout.
struct GridColors {
    glm::vec4 locked{0.5f, 0.5f, 0.5f, 1}, occupied{1, 1, 1, 1}, def{1, 1, 1, 1},
        mergeable{0.6f, 1, 0.6f, 1}, assume{1, 1, 0.6f, 1};
};

class GridHolder : public GameStateListener {
  public:
    GridColors colors;
    engine::Ref<GridParent> parentGrid;
    engine::Ref<engine::Transform> gridvisual;       // may be absent
    engine::Ref<engine::Collider2D> holderCollider;  // may be absent
    CharacterTeam characterTeam = CharacterTeam::Player;
    engine::Ref<FortInstance> AttachedCard;
    bool isOptionCardHolder = false;
    bool isFilled = false;
    bool isLocked = false;
    int lockAmount = 0;
    engine::Ref<engine::Text> lockAmountText;            // may be absent
    engine::Ref<engine::GameObject> lockObject;          // may be absent
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // may be absent
    engine::Ref<engine::GameObject> hammarObj;           // may be absent
    engine::Ref<engine::CanvasGroup> canvasGroup;        // may be absent
    engine::Ref<GridHolder> Up, Down, Left, Right, UpRight, DownRight, UpLeft, DownLeft;
    // (attached, cell)
    engine::Event<bool, GridHolder*> OnCardAttached;
    float occupiedTransitionDuration = 0.3f;
    glm::vec3 originalScale{1.0f};
    glm::vec3 gridVisualBaseScale{1.0f};
    engine::Sequence lockReductionSequence;
    int pendingLockReduction = 0;
    std::vector<engine::Ref<GridHolder>> _mergePreviewNeighbours;

    // Background sprites of the free and locked looks (empty: keep the current sprite).
    std::string freeSprite = "cell_free";
    std::string lockedSprite = "cell_locked";
    // Shown over the cell while it is a drop target, over its card (or lock) while it is a
    // merge target or preview; may be absent.
    engine::Ref<engine::SpriteRenderer> highlight;
    std::string dropTargetSprite = "cell_drop_target";
    std::string mergePreviewSprite = "cell_merge_preview";
    int dropTargetOrder = 1;
    int mergePreviewOrder = 11;

    static constexpr float kLockCommitDelay = 1.0f;
    static constexpr float kSparkleFallbackDelay = 0.3f;

    GridParent* ParentGrid() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGameStateChanged(GameState state) override;

    void Init(GridParent* gridparent);
    bool IsDropTeamCompatible(const FortInstance* card) const;
    bool HasCard() const;

    // False when refused (absent card, or the tutorial refuses this cell of the player grid);
    // the caller then handles the card.
    bool AttachCard(FortInstance* card);
    void DetachCard();
    // A drag lifts the card: the cell empties without the card's detach step.
    void RemoveFill();
    void DestroyCard();
    void OnMerge();
    void OnScaled();

    void ReduceLockValue(int amount);
    void SetLocked(bool locked);
    void Unlock();
    void RefreshLockUI();
    void HideLockUIImmediate();
    void UnlockNeighboursForDirections(GridDirection dirs, UXmanager* mergeUxManager);
    void ReduceOrthogonalNeighborLocks(int amount);

    void ShowMergeNeighbourPreview(GridDirection dirs);
    void ClearMergeNeighbourPreview();

    void Assume();
    void AssumeAsMergeable();
    void Unassume();
    void ForceOccupiedVisuals();
    void SwapColor(const glm::vec4& color);
    void TransitionToOccupied();
    void TransitionToDefault();

    void SetHammarActive(bool shouldBeActive);
    void SetMergeHammerActive(bool shouldBeActive) { SetHammarActive(shouldBeActive); }
    void RefreshMergeHammerState() { SetHammarActive(false); }

    static void UnlockNeighbor(GridHolder* neighbor);
    static void ReduceNeighborLock(GridHolder* neighbor, int amount);

    // Whether a board point lies on the cell's drawn area (locked or not).
    bool ContainsPoint(const glm::vec3& worldPoint) const;

    // The neighbour in one direction (None and combined sets give null).
    GridHolder* Neighbour(GridDirection d) const;
    // The team a card takes here: the grid's when the cell has one.
    CharacterTeam EffectiveTeam() const;
    bool lockReductionRunning() const { return lockReductionSequence.IsActive(); }

  private:
    // A fort of the player's board that dies leaves its cell: the dead card goes back to its
    // pool once its death has run, so the cell takes cards again.
    void WatchCard(FortInstance* card);
    void UnwatchCard();
    void ReclaimDeadCard(FortInstance* card);
    engine::Ref<FortInstance> watched_;
    engine::EventToken deathToken_ = 0;
    void StartLockReductionSequence();
    void CommitLockReduction();
    void FinishLockReduction(engine::TweenId id);
    void FlySparkle(engine::GameObject& effect, GridHolder* neighbour);
    void ApplyLockUI();
    void TintTo(const glm::vec4& color, float duration);
    void TintNow(const glm::vec4& color);
    void VisualScaleTo(const glm::vec3& scale, float duration, engine::Ease ease);
    void SetBackgroundSprite(const std::string& sprite);
    void SetHighlight(const std::string& sprite, int order);
};

}  // namespace game

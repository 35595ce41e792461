// The enemy builder: with a budget refilled at every arranging phase it buys random affordable
// enemy buildings onto random free cells of the enemy grid and, once the grid is full, merges
// random pairs of live cards of equal level, one action per cooldown, while the match arranges
// or fights.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/content/building_info.h"
#include "game/core/game_state_listener.h"

namespace game {

class BuildingDataHandler;
struct GameData;
class GridHolder;
class GridParent;

class EnemyAIGridController : public GameStateListener {
  public:
    // The match configuration: the per-phase budget and the build rate.
    const GameData* gamedata = nullptr;
    struct EnemyMergePair {
        GridHolder* First = nullptr;  // earlier in the grid's cell order
        GridHolder* Second = nullptr;
    };

    engine::Ref<GridParent> assignedEnemyGrid;
    float delayBetweenSpawnsSeconds = 0.1f;
    float maxInitialGridWaitSeconds = 8.0f;  // 0 or less: no waiting warning
    int enemyBuildPoints = 0;
    engine::Ref<BuildingDataHandler> buildingDataHandler;
    float _enemyBuildRate = 0;  // refreshed, not spent
    bool _economyInitialized = false;
    engine::RoutineHandle _arrangeRoutine;
    float _actionCooldownRemaining = 0;
    bool _buildProcessingEnabled = true;

    // The budget of the arranging phase that starts: the level's for the coming wave when
    // set, else the match configuration's defaultCoins.
    std::function<int()> phaseBudget;
    int PhaseBudget() const;

    // What the builder did this match, for reports and tests: cards bought, merges made and
    // the highest level a card of the enemy grid reached.
    int fortsPlaced = 0;
    int merges = 0;
    int topLevel = 0;

    int EnemyBuildPoints() const { return enemyBuildPoints; }
    void AddEnemyBuildPoints(int amount);
    void AddEnemyCoins(int /*amount*/) {}
    void ResetRerollCycleForNewWave();
    void SetBuildProcessingEnabled(bool enabled);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGameStateChanged(GameState state) override;

    void TryStartAutoArrangeIfEligible(GameState state);
    bool CanProcessEnemyBuilds(GameState state) const;
    bool CanContinueAutoBuildRoutine() const;
    bool IsEnemyBuildReadyToRun() const;
    bool TryExecuteEnemyBuildAction(float& nextDelaySeconds);
    bool TryGetAffordableEnemyBuilding(const BuildingInfo*& buildingInfo) const;
    static bool IsEnemyBuildingInfoValid(const BuildingInfo* buildingInfo);
    static int GetEnemyBuildingCost(const BuildingInfo* buildingInfo);
    bool TrySpawnSpecificEnemyBuilding(const BuildingInfo* buildingInfo, int buildingCost);
    bool HasAvailableEnemyGridHolder() const;
    bool TryGetRandomEnemyMergePair(EnemyMergePair& pair) const;
    bool TryPerformRandomEnemyMerge();
    std::vector<GridHolder*> CollectOccupiedEnemyCardHolders() const;
    std::vector<GridHolder*> CollectAvailableEnemyGridHolders() const;
    bool TryGetRandomAvailableEnemyGridHolder(GridHolder*& holder) const;
    // A card that died on its cell is detached and goes back to the pool, so the cell can be
    // bought onto again and the card is never merged.
    void ReclaimDeadEnemyCards();
    void EnsureEnemyEconomyInitialized();
    void EnsureBuildingDataHandlerLoaded();
    void RefreshEnemyBuildRate();
    bool loopRunning() const;

  private:
    engine::Routine AutoArrangeRoutine();
    void StopLoop();
    void SubscribeToAssignedGrid();
    void UnsubscribeFromGrid();
    GameState CurrentStateOr(GameState fallback) const;
    // The lookups behind the public ones, into reused vectors: a failed action is retried every
    // frame, and a steady frame allocates nothing.
    void FillGridCells(std::vector<GridHolder*>& cells) const;
    void FillAvailable(std::vector<GridHolder*>& out) const;
    void FillOccupied(std::vector<GridHolder*>& out) const;

    engine::Ref<GridParent> _subscribedAssignedGrid;
    mutable std::vector<GridHolder*> cellsScratch_, reclaimScratch_, pickScratch_;
    mutable std::vector<const BuildingInfo*> affordableScratch_;
    mutable std::vector<EnemyMergePair> pairsScratch_;
    engine::EventToken gridToken_ = 0;
    bool handlerLoadRequested_ = false;
};

}  // namespace game

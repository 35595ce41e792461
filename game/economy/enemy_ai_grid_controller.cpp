/*
 * Plays the opponent's side: a routine spends build points on random affordable buildings for free
 * cells and, once no cell is free, merges random pairs of matching cards. Start, enabling, phase
 * changes and the grid's generation event all lead to TryStartAutoArrangeIfEligible, which keeps
 * the loop to one instance. Each pass checks the phase, then the grid, tables and pool, then the
 * cooldown, and only then acts. The const collectors write into shared scratch vectors, so a list
 * filled by one lasts only until the next fill of the same vector.
 */
#include "game/economy/enemy_ai_grid_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "game/board/building_data_handler.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/content/game_data.h"
#include "game/core/match_phase.h"
#include "game/economy/building_loader.h"
#include "game/economy/card_pool_access.h"

namespace game {

namespace {

constexpr const char* kTag = "EnemyAIGridController";

// A card whose merge sequence is still playing does not count, so it cannot be drawn into a second
// merge before the first has ended.
bool IsLiveCard(const FortInstance* card) {
    return card && card->IsCharacterAlive && card->gameObject().activeInHierarchy() &&
           !card->mergeSequence.IsActive();
}

}  // namespace

// ---- Lifecycle and phase

void EnemyAIGridController::Start() {
    unsubscribeOnDisable = true;
    GameStateListener::Start();
    EnsureEnemyEconomyInitialized();
    SubscribeToAssignedGrid();
    TryStartAutoArrangeIfEligible(CurrentStateOr(GameState::CardsArrange));
}

void EnemyAIGridController::OnEnable() {
    unsubscribeOnDisable = true;
    // The first enable comes before Start, which subscribes itself.
    if (!started()) return;
    SubscribeToGameState();
    // OnDisable cleared the remembered grid, so this subscribes afresh and, if the grid is already
    // generated, starts the loop again too.
    SubscribeToAssignedGrid();
}

void EnemyAIGridController::OnDisable() {
    StopLoop();
    UnsubscribeFromGrid();
    GameStateListener::OnDisable();
}

void EnemyAIGridController::OnDestroy() {
    // After OnDisable the remembered grid is already empty and this does nothing.
    UnsubscribeFromGrid();
    GameStateListener::OnDestroy();
}

// The fallback only gives callers a state to pass on. It cannot start the loop by itself, because
// CanProcessEnemyBuilds also requires a current MatchPhase.
GameState EnemyAIGridController::CurrentStateOr(GameState fallback) const {
    MatchPhase* phase = MatchPhase::Current();
    return phase ? phase->state : fallback;
}

// Entering CardsArrange replaces the points instead of adding to them: with 7 left over and a
// phase budget of 20, the builder has 20. Other states keep both points and cooldown. The old loop
// is stopped first and a new one starts only if the new state allows building.
void EnemyAIGridController::OnGameStateChanged(GameState state) {
    StopLoop();
    if (state == GameState::CardsArrange) {
        _actionCooldownRemaining = 0;
        if (gamedata || phaseBudget) enemyBuildPoints = PhaseBudget();
    }
    TryStartAutoArrangeIfEligible(state);
}

// Can be called repeatedly: the same grid is not subscribed twice, and a changed or cleared grid
// first drops the old subscription.
void EnemyAIGridController::SubscribeToAssignedGrid() {
    GridParent* grid = assignedEnemyGrid.Get();
    if (grid && _subscribedAssignedGrid.Get() == grid) return;
    UnsubscribeFromGrid();
    if (!grid) return;
    _subscribedAssignedGrid = grid;
    gridToken_ = grid->OnRuntimeGenerationInitialized.Subscribe([this](GridParent*) {
        TryStartAutoArrangeIfEligible(CurrentStateOr(GameState::CardsArrange));
    });
    // The grid may have been generated before this subscription, in which case its event has
    // already gone by and would not start the loop.
    if (grid->runtimeGenerationInitialized && MatchPhase::Current())
        TryStartAutoArrangeIfEligible(CurrentStateOr(GameState::CardsArrange));
}

void EnemyAIGridController::UnsubscribeFromGrid() {
    if (GridParent* grid = _subscribedAssignedGrid.Get())
        grid->OnRuntimeGenerationInitialized.Unsubscribe(gridToken_);
    _subscribedAssignedGrid.Reset();
    gridToken_ = 0;
}

// Switching off stops the loop and clears the cooldown but keeps the points, so switching on again
// carries on with the same budget.
void EnemyAIGridController::SetBuildProcessingEnabled(bool enabled) {
    _buildProcessingEnabled = enabled;
    if (enabled) {
        EnsureEnemyEconomyInitialized();
        TryStartAutoArrangeIfEligible(CurrentStateOr(GameState::CardsArrange));
    } else {
        _actionCooldownRemaining = 0;
        StopLoop();
    }
}

// ---- Budget

void EnemyAIGridController::AddEnemyBuildPoints(int amount) {
    if (amount <= 0) return;
    // Must come before the addition. The first initialisation assigns the budget, so points added
    // earlier would be overwritten: with a budget of 20 and an amount of 5, this order gives 25
    // and the reverse 20.
    EnsureEnemyEconomyInitialized();
    enemyBuildPoints += amount;
}

// Lets the next pass act at once and re-reads the build rate. Points already held are kept, unless
// this call is the one that first initialises the budget.
void EnemyAIGridController::ResetRerollCycleForNewWave() {
    EnsureEnemyEconomyInitialized();
    RefreshEnemyBuildRate();
    _actionCooldownRemaining = 0;
}

// Called on every pass of the loop. The budget is assigned only once; later calls just refresh the
// tables and the rate. With no source for the budget it returns without setting the flag, so game
// data or a callback supplied later is still picked up.
void EnemyAIGridController::EnsureEnemyEconomyInitialized() {
    EnsureBuildingDataHandlerLoaded();
    if (_economyInitialized) {
        RefreshEnemyBuildRate();
        return;
    }
    if (!gamedata && !phaseBudget) return;
    enemyBuildPoints = PhaseBudget();
    RefreshEnemyBuildRate();
    _economyInitialized = true;
}

// A negative answer from the callback means it has no budget to give, and the game data's default
// is used. Zero is a real answer and leaves the enemy without points.
int EnemyAIGridController::PhaseBudget() const {
    if (phaseBudget) {
        const int b = phaseBudget();
        if (b >= 0) return b;
    }
    return gamedata ? gamedata->defaultCoins : 0;
}

void EnemyAIGridController::RefreshEnemyBuildRate() {
    if (gamedata) _enemyBuildRate = std::max(0.0f, gamedata->BuildingRate);
}

void EnemyAIGridController::EnsureBuildingDataHandlerLoaded() {
    if (!buildingDataHandler) {
        if (engine::Scene* s = gameObject().scene())
            buildingDataHandler = s->FindObjectOfType<BuildingDataHandler>(true);
        if (!buildingDataHandler) buildingDataHandler = BuildingDataHandler::Instance();
    }
    BuildingDataHandler* tables = buildingDataHandler.Get();
    // The tables load when their component starts; load them here only when that start has
    // passed without a table, and only once, so the tray is never rebuilt for us again.
    if (!tables || !tables->enemyBuildings.empty() || handlerLoadRequested_) return;
    if (!tables->started()) return;
    // Set before the load, so a load that leaves the table empty is not repeated on each pass. The
    // loop then goes on waiting in IsEnemyBuildReadyToRun.
    handlerLoadRequested_ = true;
    tables->LoadFromGameManager();
}

// ---- Loop

bool EnemyAIGridController::CanProcessEnemyBuilds(GameState state) const {
    MatchPhase* phase = MatchPhase::Current();
    return _buildProcessingEnabled && phase && phase->gameStarted && !phase->gameOver &&
           (state == GameState::Combat || state == GameState::CardsArrange);
}

bool EnemyAIGridController::CanContinueAutoBuildRoutine() const {
    MatchPhase* phase = MatchPhase::Current();
    return phase && CanProcessEnemyBuilds(phase->state);
}

// Asks the runtime as well as the handle, because a handle can remain set after its routine has
// ended.
bool EnemyAIGridController::loopRunning() const {
    engine::Runtime* rt = engine::Runtime::Current();
    return _arrangeRoutine && rt && rt->routines.IsRunning(_arrangeRoutine);
}

// The conditions that are not met yet are simply left: the grid's event, the next phase change or
// the next enable calls this again. The check for a running loop keeps those callers from starting
// two builders that spend the same points.
void EnemyAIGridController::TryStartAutoArrangeIfEligible(GameState state) {
    if (!CanProcessEnemyBuilds(state) || loopRunning()) return;
    GridParent* grid = assignedEnemyGrid.Get();
    if (!grid || !grid->runtimeGenerationInitialized) return;
    if (!isActiveAndEnabled()) return;
    _arrangeRoutine = StartRoutine(AutoArrangeRoutine());
}

void EnemyAIGridController::StopLoop() {
    if (_arrangeRoutine) StopRoutine(_arrangeRoutine);
    _arrangeRoutine = {};
}

// Each path through the loop either ends the routine or waits for the next frame. A new branch has
// to do the same, or the game hangs inside one frame.
engine::Routine EnemyAIGridController::AutoArrangeRoutine() {
    float waiting = 0.0f;
    while (true) {
        if (!CanContinueAutoBuildRoutine()) {
            // The routine clears its own handle on the way out, so it no longer counts as running
            // when the next phase tries to start one.
            _arrangeRoutine = {};
            co_return;
        }
        EnsureEnemyEconomyInitialized();
        const float dt = engine::DeltaTime();
        if (!IsEnemyBuildReadyToRun()) {
            waiting += dt;
            // The loop never gives up waiting; it warns each time this many seconds have passed
            // and starts counting again. A limit of zero or less turns the warning off.
            if (maxInitialGridWaitSeconds > 0 && waiting >= maxInitialGridWaitSeconds) {
                engine::Log::Warn(kTag,
                                  "Enemy build loop is waiting for the grid/building data "
                                  "systems to finish initializing.");
                waiting = 0.0f;
            }
            co_await engine::NextFrame();
            continue;
        }
        waiting = 0.0f;
        // The frame in which the cooldown reaches zero still waits. With a delay of 0.1 and frames
        // of 0.04 seconds it goes 0.06, 0.02, 0, and the next action comes on the fourth pass.
        if (_actionCooldownRemaining > 0) {
            _actionCooldownRemaining = std::max(0.0f, _actionCooldownRemaining - dt);
            co_await engine::NextFrame();
            continue;
        }
        float next = delayBetweenSpawnsSeconds;
        // A failed attempt sets no cooldown, so it is tried again on the next frame, and a
        // building is bought as soon as the points allow it.
        if (TryExecuteEnemyBuildAction(next)) _actionCooldownRemaining = std::max(0.0f, next);
        co_await engine::NextFrame();
    }
}

bool EnemyAIGridController::IsEnemyBuildReadyToRun() const {
    GridParent* grid = assignedEnemyGrid.Get();
    if (!grid || !grid->runtimeGenerationInitialized) return false;
    if (!HasCardPool()) return false;
    BuildingDataHandler* tables = buildingDataHandler.Get();
    if (!tables || tables->enemyBuildings.empty()) return false;
    if (grid->gridHolders.empty()) return false;
    // A single cell that is missing, belongs to another grid or team, or whose lock flag disagrees
    // with its lock amount holds back the whole builder. This keeps cards off a grid that is only
    // partly set up.
    for (const auto& ref : grid->gridHolders) {
        const GridHolder* cell = ref.Get();
        if (!cell || cell->parentGrid.Get() != grid) return false;
        if (cell->isLocked != (cell->lockAmount > 0)) return false;
        if (cell->characterTeam != grid->characterTeam) return false;
    }
    // A grid of 3 columns and 4 rows must list at least 12 cells. The lower limit of 1 applies
    // when the dimensions are still zero.
    const long expected = std::max(1L, static_cast<long>(grid->columns) * grid->rows);
    return static_cast<long>(grid->gridHolders.size()) >= expected;
}

// ---- Actions

bool EnemyAIGridController::TryExecuteEnemyBuildAction(float& nextDelaySeconds) {
    nextDelaySeconds = delayBetweenSpawnsSeconds;
    // Done first, so that a cell whose card has died counts as free in this same pass.
    ReclaimDeadEnemyCards();
    // Merging is tried only on a full board. While a cell is free but nothing is affordable, the
    // builder fails here and waits for points instead of merging.
    if (HasAvailableEnemyGridHolder()) {
        const BuildingInfo* info = nullptr;
        if (!TryGetAffordableEnemyBuilding(info)) return false;
        const int cost = GetEnemyBuildingCost(info);
        if (cost <= 0 || !TrySpawnSpecificEnemyBuilding(info, cost)) return false;
        // Paid only after the card is seated, so a failed spawn costs nothing.
        enemyBuildPoints = std::max(0, enemyBuildPoints - cost);
        ++fortsPlaced;
        topLevel = std::max(topLevel, 1);
        return true;
    }
    return TryPerformRandomEnemyMerge();
}

bool EnemyAIGridController::IsEnemyBuildingInfoValid(const BuildingInfo* info) {
    return info && info->buildingUnit && info->buildingUnit->spawnedItem;
}

int EnemyAIGridController::GetEnemyBuildingCost(const BuildingInfo* info) {
    if (!info || !info->buildingUnit) return 0;
    return std::max(0, info->buildingUnit->buildingCost);
}

// Each building within budget has the same chance. With 10 points and costs of 0, 5, 10 and 12,
// the choice is between 5 and 10, as a cost of zero means not for sale. The result points into the
// tables' vector, so it must be used before those are reloaded.
bool EnemyAIGridController::TryGetAffordableEnemyBuilding(const BuildingInfo*& buildingInfo) const {
    buildingInfo = nullptr;
    BuildingDataHandler* tables = buildingDataHandler.Get();
    if (!tables) return false;
    std::vector<const BuildingInfo*>& affordable = affordableScratch_;
    affordable.clear();
    for (const BuildingInfo& info : tables->enemyBuildings) {
        if (!IsEnemyBuildingInfoValid(&info)) continue;
        const int cost = GetEnemyBuildingCost(&info);
        if (cost > 0 && cost <= enemyBuildPoints) affordable.push_back(&info);
    }
    if (affordable.empty()) return false;
    buildingInfo = affordable[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(affordable.size())))];
    return true;
}

bool EnemyAIGridController::TrySpawnSpecificEnemyBuilding(const BuildingInfo* info,
                                                          int buildingCost) {
    if (!IsEnemyBuildingInfoValid(info)) return false;
    GridHolder* cell = nullptr;
    if (!TryGetRandomAvailableEnemyGridHolder(cell) || !cell || !HasCardPool()) return false;
    const glm::vec3 pos = HolderSeatPosition(*cell);
    FortInstance* card = TakeOwnedCard(pos);
    if (!card) return false;
    card->InitBuilding(info->buildingUnit);
    card->characterTeam = CharacterTeam::Enemy;
    card->transform().SetPosition(pos);
    cell->AttachCard(card);
    // Attaching counts as done only when cell and card point at each other. Otherwise the card
    // goes back to the pool, and the caller charges nothing.
    if (cell->AttachedCard.Get() != card || card->attachedHolder.Get() != cell) {
        ReturnPooledCard(card);
        return false;
    }
    SetCardProbes(*card, cell);
    // The caller takes the cost off afterwards, so the remaining points are worked out here for
    // the message.
    engine::Log::Info(
        kTag, fmt::format("Placed '{0}' for {1} points on '{2}' ", info->buildingUnit->TypeName(),
                          buildingCost, cell->gameObject().name) +
                  fmt::format("(remaining={0}).", enemyBuildPoints - buildingCost));
    return true;
}

// The result may contain null entries, since references are copied as they are; each caller skips
// them. The grid's children are searched only while its own list is empty.
void EnemyAIGridController::FillGridCells(std::vector<GridHolder*>& cells) const {
    cells.clear();
    GridParent* grid = assignedEnemyGrid.Get();
    if (!grid) return;
    if (!grid->gridHolders.empty()) {
        for (const auto& ref : grid->gridHolders)
            cells.push_back(ref.Get());
    } else {
        grid->gameObject().GetComponentsInChildren<GridHolder>(cells, true);
    }
}

void EnemyAIGridController::ReclaimDeadEnemyCards() {
    FillGridCells(reclaimScratch_);
    for (GridHolder* cell : reclaimScratch_) {
        if (!cell) continue;
        FortInstance* card = cell->AttachedCard.Get();
        if (!card || card->IsCharacterAlive) continue;
        // The cell is freed directly, because ReturnPooledCard detaches only through the card's
        // own link, which may not lead back to this cell.
        cell->DetachCard();
        ReturnPooledCard(card);
    }
}

// A cell must be free by both signs, no card and not marked filled. Repeated cells are dropped, as
// a cell listed twice would be picked twice as often. `out` must not be cellsScratch_, which is
// refilled while `out` is built.
void EnemyAIGridController::FillAvailable(std::vector<GridHolder*>& out) const {
    out.clear();
    FillGridCells(cellsScratch_);
    for (GridHolder* cell : cellsScratch_) {
        if (!cell || cell->isLocked || cell->isOptionCardHolder) continue;
        if (cell->AttachedCard || cell->isFilled) continue;
        if (!cell->gameObject().activeInHierarchy()) continue;
        if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    }
}

std::vector<GridHolder*> EnemyAIGridController::CollectAvailableEnemyGridHolders() const {
    std::vector<GridHolder*> out;
    FillAvailable(out);
    return out;
}

bool EnemyAIGridController::HasAvailableEnemyGridHolder() const {
    FillAvailable(pickScratch_);
    return !pickScratch_.empty();
}

bool EnemyAIGridController::TryGetRandomAvailableEnemyGridHolder(GridHolder*& holder) const {
    FillAvailable(pickScratch_);
    const std::vector<GridHolder*>& free = pickScratch_;
    holder = nullptr;
    if (free.empty()) return false;
    holder = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    return true;
}

// The counterpart of FillAvailable, with one difference: locked cells are not left out, so a card
// on one can still be merged.
void EnemyAIGridController::FillOccupied(std::vector<GridHolder*>& out) const {
    out.clear();
    FillGridCells(cellsScratch_);
    for (GridHolder* cell : cellsScratch_) {
        if (!cell || cell->isOptionCardHolder || !cell->gameObject().activeInHierarchy()) continue;
        if (!cell->AttachedCard || !cell->isFilled) continue;
        if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    }
}

std::vector<GridHolder*> EnemyAIGridController::CollectOccupiedEnemyCardHolders() const {
    std::vector<GridHolder*> out;
    FillOccupied(out);
    return out;
}

bool EnemyAIGridController::TryGetRandomEnemyMergePair(EnemyMergePair& pair) const {
    pair = {};
    FillOccupied(pickScratch_);
    const std::vector<GridHolder*>& cells = pickScratch_;
    if (cells.size() < 2) return false;
    std::vector<EnemyMergePair>& pairs = pairsScratch_;
    pairs.clear();
    // Each pair is listed once, as the second index starts after the first. The draw is over
    // pairs, not levels: three matching cards give three pairs and two give one, so the group of
    // three is chosen three times as often. Comparing the pointers rules out one card found in two
    // cells.
    for (size_t i = 0; i < cells.size(); ++i) {
        const FortInstance* a = cells[i]->AttachedCard.Get();
        if (!IsLiveCard(a)) continue;
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const FortInstance* b = cells[j]->AttachedCard.Get();
            if (IsLiveCard(b) && a != b && a->IsSameLevel(b)) pairs.push_back({cells[i], cells[j]});
        }
    }
    if (pairs.empty()) return false;
    pair = pairs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pairs.size())))];
    return true;
}

bool EnemyAIGridController::TryPerformRandomEnemyMerge() {
    EnemyMergePair pair;
    if (!TryGetRandomEnemyMergePair(pair)) return false;
    // A coin toss decides which cell keeps its card. If that card cannot be a merge target, the
    // attempt ends without trying the other way round, and the next frame draws again.
    const bool firstSurvives = engine::Random::Value() < 0.5f;
    GridHolder* survivorCell = firstSurvives ? pair.First : pair.Second;
    GridHolder* consumedCell = firstSurvives ? pair.Second : pair.First;
    FortInstance* survivor = survivorCell->AttachedCard.Get();
    FortInstance* consumed = consumedCell->AttachedCard.Get();
    if (!survivor || !consumed || !survivor->CanBeMergeTarget()) return false;
    // The consumed card leaves its cell first but goes to the pool only after UpgradeLevel, which
    // still takes it as its argument. A merge costs no points, and the cell it frees sends the
    // next action back to building.
    consumedCell->DetachCard();
    survivor->UpgradeLevel(consumed);
    ReturnPooledCard(consumed);
    ++merges;
    // The survivor still has its old level here, so one is added: merging at level 2 records 3.
    topLevel = std::max(topLevel, survivor->cardLevel + 1);  // it rises after the hammer
    return true;
}

}  // namespace game

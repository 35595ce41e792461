/*
 * Rolls the shop's offers and finds free cells to spawn on. A roll first lets the registered
 * tutorial queue its fixed rolls, then serves the front of that queue; if the queue is empty, it
 * draws by weight from buildings missing from the previous drawn roll and sorts them by cost. The
 * building list is filled on first use, and lastRollSelections carries over from one drawn roll to
 * the next.
 */
#include "game/economy/gear_selector_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"

namespace game {

namespace {

// Each thread has its own registration, and the pointer does not own the tutorial, which has to
// unregister before it is destroyed.
thread_local IShopTutorial* gShopTutorial = nullptr;

bool Contains(const GearSelectorManager::BuildingList& list, const BuildingData* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

}  // namespace

IShopTutorial* IShopTutorial::Current() {
    return gShopTutorial;
}
void IShopTutorial::Register(IShopTutorial* tutorial) {
    gShopTutorial = tutorial;
}
void IShopTutorial::Unregister(IShopTutorial* tutorial) {
    if (gShopTutorial == tutorial) gShopTutorial = nullptr;
}

// An empty list counts as not initialized, so a failed fill is tried again at the next call.
void GearSelectorManager::EnsureInitialized() {
    if (availableBuildings.empty()) DefineAllBuildings();
}

void GearSelectorManager::DefineAllBuildings() {
    availableBuildings.clear();
    if (!buildingsDataAll) {
        engine::Log::Warn("BuildingsDataAll reference missing.");
        return;
    }
    for (const BuildingTeamData& row : buildingsDataAll->buildings)
        if (row.playerBuilding) availableBuildings.push_back(row.playerBuilding);
}

GearSelectorManager::BuildingList GearSelectorManager::GetAvailableBuildingSet(float currentCoins) {
    EnsureInitialized();
    // Comes before the dequeue so that rolls the tutorial queues now are already served by this
    // call.
    if (IShopTutorial* tutorial = IShopTutorial::Current())
        tutorial->QueueShopOverridesIfNeeded(*this);
    lastReturnedRollWasOverride_ = false;

    // An override keeps its queued order and leaves lastRollSelections alone, so the next drawn
    // roll still avoids the last drawn one.
    BuildingList fixed;
    if (TryDequeueOverrideRoll(fixed)) {
        lastReturnedRollWasOverride_ = true;
        if (fixed.size() > kRollSize) fixed.resize(kRollSize);
        return fixed;
    }

    BuildingList result;
    if (availableBuildings.empty()) {
        engine::Log::Warn("No building data defined in GearSelectorManager.");
        return result;
    }
    // Leaving out the previous roll can shorten this one: with four buildings, three of them shown
    // last time, it has a single entry, and the roll after it can have three again.
    BuildingList candidates;
    for (const BuildingData* b : availableBuildings)
        if (b && !Contains(lastRollSelections, b)) candidates.push_back(b);
    if (candidates.empty()) candidates = availableBuildings;

    BuildingList remaining;
    for (int i = 0; i < kRollSize; ++i) {
        // Rebuilt for each pick, so a roll holds no duplicates and the weights are totalled over
        // what is left.
        remaining.clear();
        for (const BuildingData* b : candidates)
            if (!Contains(result, b)) remaining.push_back(b);
        if (const BuildingData* pick = WeightedPick(remaining, currentCoins))
            result.push_back(pick);
    }
    std::erase(result, nullptr);
    lastRollSelections = result;
    SortByCost(result);
    return result;
}

const BuildingData* GearSelectorManager::WeightedPick(const BuildingList& candidates,
                                                      float /*currentCoins*/) {
    if (candidates.empty()) return nullptr;
    float total = 0.0f;
    auto weight = [](const BuildingData& b) {
        return (1.0f / static_cast<float>(std::max(b.buildingCost, 1))) *
               static_cast<float>(b.rarity);
    };
    for (const BuildingData* b : candidates)
        if (b) total += weight(*b);

    // Without a positive total, as when every rarity is 0, the pick ignores weight; the scan after
    // ten random tries still finds an entry if they hit only nulls.
    if (total <= 0.0f) {
        const int count = static_cast<int>(candidates.size());
        for (int attempt = 0; attempt < 10; ++attempt)
            if (const BuildingData* b =
                    candidates[static_cast<size_t>(engine::Random::Range(0, count))])
                return b;
        for (const BuildingData* b : candidates)
            if (b) return b;
        return nullptr;
    }

    const float r = engine::Random::Range(0.0f, total);
    float running = 0.0f;
    for (const BuildingData* b : candidates) {
        if (!b) continue;
        running += weight(*b);
        if (r < running) return b;
    }
    // Reached only when r is not below the final running sum; the last non-null entry then takes
    // the draw.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (*it) return *it;
    return nullptr;
}

// Entries must not be null, as their costs are read unchecked. Three entries can lose the order of
// equal costs: for 5, 5, 3 the swap of the outer two gives 3, 5, 5 with both fives reversed.
void GearSelectorManager::SortByCost(BuildingList& list) {
    auto swapIfMore = [&list](size_t a, size_t b) {
        if (list[a]->buildingCost > list[b]->buildingCost) std::swap(list[a], list[b]);
    };
    if (list.size() == 2) {
        swapIfMore(0, 1);
    } else if (list.size() == 3) {
        swapIfMore(0, 1);
        swapIfMore(0, 2);
        swapIfMore(1, 2);
    } else if (list.size() > 3) {
        std::stable_sort(list.begin(), list.end(),
                         [](const BuildingData* a, const BuildingData* b) {
                             return a->buildingCost < b->buildingCost;
                         });
    }
}

void GearSelectorManager::QueueOverrideRoll(const BuildingList& buildings) {
    if (buildings.empty()) return;
    BuildingList roll(buildings.begin(),
                      buildings.begin() + std::min<size_t>(buildings.size(), kRollSize));
    overrideRollQueue.push_back(std::move(roll));
}

void GearSelectorManager::ClearOverrideRolls() {
    overrideRollQueue.clear();
    lastReturnedRollWasOverride_ = false;
}

bool GearSelectorManager::TryDequeueOverrideRoll(BuildingList& buildings) {
    if (overrideRollQueue.empty()) {
        buildings.clear();
        return false;
    }
    buildings = std::move(overrideRollQueue.front());
    overrideRollQueue.pop_front();
    return true;
}

const BuildingData* GearSelectorManager::GetBuildingByType(BuildingType type) {
    EnsureInitialized();
    for (const BuildingData* b : availableBuildings)
        if (b && b->type == type) return b;
    return nullptr;
}

// Either an attached card or isFilled alone marks a cell as taken. The duplicate check keeps a
// cell listed twice from getting double odds in the random choice.
void GearSelectorManager::TryAddSpawnableHolder(GridHolder* candidate,
                                                std::vector<GridHolder*>& available) {
    if (!candidate || candidate->isLocked || candidate->isOptionCardHolder) return;
    if (candidate->AttachedCard || candidate->isFilled) return;
    if (!candidate->gameObject().activeInHierarchy()) return;
    if (std::find(available.begin(), available.end(), candidate) != available.end()) return;
    available.push_back(candidate);
}

std::vector<GridHolder*> GearSelectorManager::CollectAvailableSpawnGridHolders() {
    std::vector<GridHolder*> available;
    GridParent* grid = spawnGrid.Get();
    if (!isSpawnInTheGrid || !grid) return available;
    if (!grid->gridHolders.empty()) {
        for (const auto& h : grid->gridHolders)
            TryAddSpawnableHolder(h.Get(), available);
    } else {
        std::vector<GridHolder*> found;
        grid->gameObject().GetComponentsInChildren<GridHolder>(found, true);
        for (GridHolder* h : found)
            TryAddSpawnableHolder(h, available);
    }
    return available;
}

bool GearSelectorManager::TryGetRandomUnlockedSpawnGridHolder(GridHolder*& holder) {
    std::vector<GridHolder*> available = CollectAvailableSpawnGridHolders();
    holder = nullptr;
    if (available.empty()) return false;
    holder = available[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(available.size())))];
    return true;
}

bool GearSelectorManager::HasAvailableUnlockedSpawnGridHolder() {
    return !CollectAvailableSpawnGridHolders().empty();
}

}  // namespace game

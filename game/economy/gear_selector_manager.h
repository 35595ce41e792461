// The shop's card roll: up to three distinct player buildings drawn by a weighted pick that
// favours cheap and high-rarity buildings, never repeating the previous roll while another
// building is left, returned sorted by price. Scripted tutorials queue fixed rolls that are
// returned instead. Also lists the free cells of a grid for the shop's grid-spawn mode.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/singleton.h"
#include "game/content/building_data.h"

namespace game {

class GridHolder;
class GridParent;
class GearSelectorManager;

// A forced shop card of the mission tutorial.
struct TutorialGearDefinition {
    BuildingType gearType = BuildingType::Sworder;
};

// What the shop and the roll ask of the mission tutorial while it runs. The tutorial registers
// itself; without one the shop and the roll behave normally.
class IShopTutorial {
  public:
    virtual ~IShopTutorial() = default;
    virtual bool HasConfiguredShopOverrideRolls() const = 0;
    // Queues its fixed rolls (ClearOverrideRolls, then QueueOverrideRoll) once.
    virtual void QueueShopOverridesIfNeeded(GearSelectorManager& selector) = 0;
    virtual const std::vector<TutorialGearDefinition>& forcedGearDefinitions() const = 0;

    static IShopTutorial* Current();
    static void Register(IShopTutorial* tutorial);
    // Clears the registration only when `tutorial` is the registered one.
    static void Unregister(IShopTutorial* tutorial);
};

class GearSelectorManager : public engine::Singleton<GearSelectorManager> {
  public:
    using BuildingList = std::vector<const BuildingData*>;
    static constexpr int kRollSize = 3;

    // When unset, taken from the match controller.
    const BuildingsDataAll* buildingsDataAll = nullptr;
    bool isSpawnInTheGrid = false;
    engine::Ref<GridParent> spawnGrid;
    BuildingList availableBuildings;
    BuildingList lastRollSelections;
    std::deque<BuildingList> overrideRollQueue;

    bool LastReturnedRollWasOverride() const { return lastReturnedRollWasOverride_; }

    void EnsureInitialized();
    void DefineAllBuildings();
    // The next roll, at most three entries; the balance does not change the result.
    BuildingList GetAvailableBuildingSet(float currentCoins);
    static const BuildingData* WeightedPick(const BuildingList& candidates, float currentCoins);

    void QueueOverrideRoll(const BuildingList& buildings);
    void ClearOverrideRolls();
    bool TryDequeueOverrideRoll(BuildingList& buildings);

    const BuildingData* GetBuildingByType(BuildingType type);

    bool TryGetRandomUnlockedSpawnGridHolder(GridHolder*& holder);
    bool HasAvailableUnlockedSpawnGridHolder();
    std::vector<GridHolder*> CollectAvailableSpawnGridHolders();
    static void TryAddSpawnableHolder(GridHolder* candidate, std::vector<GridHolder*>& available);

    // Equal costs keep their pick order with two entries; three entries go through the fixed
    // compare-and-swap of positions (1,2), (1,3), (2,3).
    static void SortByCost(BuildingList& list);

  private:
    bool lastReturnedRollWasOverride_ = false;
};

}  // namespace game

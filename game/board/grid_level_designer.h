// Gives a grid a random lock pattern: a number of free cells, the rest locked with random
// lock numbers. An editing aid; the match uses the lock numbers its layout names.
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace game {

class GridHolder;

class GridLevelDesigner : public engine::Component {
  public:
    int minUnlockedSlots = 4;
    int minLockNumber = 1;
    int maxLockNumber = 3;
    std::vector<engine::Ref<GridHolder>> gridHolders;

    void FetchAllGridHoldersInChildren();
    void SetupLevels();

    // In place: for k from the length down to 2, swap entry k-1 with a random one below k.
    static void Shuffle(std::vector<int>& values);
    // A started cell is locked or opened at once; one not yet started only shows its badge.
    static void ApplyLockState(GridHolder* holder, bool locked, int lockValue);
};

}  // namespace game

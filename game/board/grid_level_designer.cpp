/*
 * Turns a list of cells into a random lock pattern. SetupLevels drops dead entries, collects the
 * cells below this object if none remain, shuffles their indices and opens the first few; the
 * others get a random lock number. The list is kept between runs and collected again only once it
 * is empty.
 */
#include "game/board/grid_level_designer.h"

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/board/grid_holder.h"

namespace game {

void GridLevelDesigner::FetchAllGridHoldersInChildren() {
    gridHolders.clear();
    std::vector<GridHolder*> found;
    gameObject().GetComponentsInChildren<GridHolder>(found, true);
    for (GridHolder* h : found)
        if (&h->gameObject() != &gameObject()) gridHolders.emplace_back(h);
}

void GridLevelDesigner::Shuffle(std::vector<int>& values) {
    for (size_t k = values.size(); k >= 2; --k) {
        const int j = engine::Random::Range(0, static_cast<int>(k));
        std::swap(values[static_cast<size_t>(j)], values[k - 1]);
    }
}

void GridLevelDesigner::ApplyLockState(GridHolder* holder, bool locked, int lockValue) {
    if (!holder) return;
    holder->isLocked = locked;
    // A locked cell gets at least 1, because GridHolder::Init treats 0 as open.
    holder->lockAmount = locked ? std::max(1, lockValue) : 0;
    if (holder->started())
        holder->SetLocked(locked);
    else
        holder->RefreshLockUI();
}

void GridLevelDesigner::SetupLevels() {
    std::erase_if(gridHolders, [](const auto& h) { return !h; });
    if (gridHolders.empty()) FetchAllGridHoldersInChildren();
    if (gridHolders.empty()) {
        engine::Log::Warn("[GridLevelDesigner] No GridHolder found in children.");
        return;
    }
    const int n = static_cast<int>(gridHolders.size());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    Shuffle(order);
    // Kept within 0 and n: with 6 cells, asking for 9 frees all 6 and asking for -1 frees none.
    const int freeCount = std::min(std::max(minUnlockedSlots, 0), n);
    std::vector<bool> isFree(static_cast<size_t>(n), false);
    for (int i = 0; i < freeCount; ++i)
        isFree[static_cast<size_t>(order[static_cast<size_t>(i)])] = true;
    const int lo = std::max(1, minLockNumber);
    // A maximum below the minimum is raised to it: 3 and 1 give a lock of 3 each time.
    const int hi = std::max(maxLockNumber, lo);
    for (int i = 0; i < n; ++i) {
        GridHolder* cell = gridHolders[static_cast<size_t>(i)].Get();
        if (isFree[static_cast<size_t>(i)])
            ApplyLockState(cell, false, 0);
        else
            ApplyLockState(cell, true, engine::Random::Range(lo, hi + 1));
    }
}

}  // namespace game

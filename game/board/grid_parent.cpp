/*
 * Keeps a team's cells in one flat list, links them to each other and, at start, initialises them
 * and announces that the grid is ready. The order of the list carries the layout, since GetHolder
 * turns a column and row into an index. The list must therefore be filled before AssignNeighbors
 * runs.
 */
#include "game/board/grid_parent.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/board/grid_holder.h"

namespace game {

void GridParent::Awake() {
    _initialScale = transform().localScale;
}

void GridParent::Start() {
    for (const auto& h : gridHolders)
        if (GridHolder* cell = h.Get()) cell->Init(this);
    // Set and announced after the loop, so listeners find initialised cells.
    runtimeGenerationInitialized = true;
    OnRuntimeGenerationInitialized.Invoke(this);
}

GridHolder* GridParent::GetHolder(int x, int y) const {
    // Without this check a row past the end would land in the next column: with 4 rows, column 0
    // row 4 gives index 4, which is column 1 row 0.
    if (x < 0 || x >= columns || y < 0 || y >= rows) return nullptr;
    const long index = static_cast<long>(y) + static_cast<long>(x) * rows;
    if (index < 0 || index >= static_cast<long>(gridHolders.size())) return nullptr;
    return gridHolders[static_cast<size_t>(index)].Get();
}

void GridParent::AssignNeighbors() {
    if (gridHolders.empty()) {
        engine::Log::Warn("[Grid] No grid holders found to assign neighbors.");
        return;
    }
    const size_t count = gridHolders.size();
    // A mismatch only warns; the cells that exist are still linked.
    if (count != static_cast<size_t>(columns) * static_cast<size_t>(rows))
        engine::Log::Warn(fmt::format(
            "[Grid] Holder count ({0}) does not match expected size ({1} cols × {2} rows = {3}). "
            "Neighbour assignment may be wrong.",
            count, columns, rows, columns * rows));
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const size_t index = static_cast<size_t>(y) + static_cast<size_t>(x) * rows;
            if (index >= count) continue;
            GridHolder* cell = gridHolders[index].Get();
            if (!cell) continue;
            // At the edges GetHolder returns null, which clears any older link.
            cell->Up = GetHolder(x + 1, y);
            cell->Down = GetHolder(x - 1, y);
            cell->Right = GetHolder(x, y + 1);
            cell->Left = GetHolder(x, y - 1);
            cell->UpRight = GetHolder(x + 1, y + 1);
            cell->UpLeft = GetHolder(x + 1, y - 1);
            cell->DownRight = GetHolder(x - 1, y + 1);
            cell->DownLeft = GetHolder(x - 1, y - 1);
            cell->characterTeam = characterTeam;
        }
    }
}

void GridParent::FetchHolders() {
    gridHolders.clear();
    std::vector<GridHolder*> found;
    gameObject().GetComponentsInChildren<GridHolder>(found, true);
    for (GridHolder* h : found)
        if (&h->gameObject() != &gameObject()) gridHolders.emplace_back(h);
}

}  // namespace game

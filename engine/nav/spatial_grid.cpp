/*
 * Buckets points by grid cell and keeps two forms of the buckets: linked lists, kept current by
 * each change, and a packed array that Compact builds from them by counting sort. A cell's list
 * starts in heads_ and runs forward through hot_ and back through cold_; a cell of -1 in cold_
 * marks an absent id. Changing the items or the grid clears compact_, which sends queries back to
 * the lists. Registration numbers survive moves and reconfiguring, so ties in nearest queries do
 * not depend on bucket order.
 */
#include "engine/nav/spatial_grid.h"

#include <cmath>

namespace engine {

SpatialGrid::SpatialGrid() : SpatialGrid({-64.f, -64.f}, {64.f, 64.f}, 4.f) {}

SpatialGrid::SpatialGrid(glm::vec2 min, glm::vec2 max, float cellSize) {
    Configure(min, max, cellSize);
}

void SpatialGrid::Configure(glm::vec2 min, glm::vec2 max, float cellSize) {
    const bool finite = std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) &&
                        std::isfinite(max.y) && std::isfinite(cellSize);
    float w = finite ? max.x - min.x : 0.f;
    float h = finite ? max.y - min.y : 0.f;
    // The negated comparisons also catch zero and inverted bounds. With a single cell, CellCoord
    // maps any position to cell 0, so the grid still answers correctly, just by scanning
    // everything.
    if (!finite || !(w > 0.f) || !(h > 0.f) || !(cellSize > 0.f)) {
        minX_ = finite ? min.x : 0.f;
        minY_ = finite ? min.y : 0.f;
        nx_ = ny_ = 1;
        cell_ = 1.f;
    } else {
        // An 8192 by 8192 field with cell size 4 would need 2048 * 2048 cells; one doubling to 8
        // gives 1024 * 1024, exactly kMaxCells, and the loop stops.
        float cs = cellSize;
        // Enlarge until the cell count fits; doubles stay far from int overflow.
        while (std::ceil(static_cast<double>(w) / cs) * std::ceil(static_cast<double>(h) / cs) >
               kMaxCells)
            cs *= 2.f;
        minX_ = min.x;
        minY_ = min.y;
        cell_ = cs;
        nx_ = std::max(1, static_cast<int>(std::ceil(w / cs)));
        ny_ = std::max(1, static_cast<int>(std::ceil(h / cs)));
    }
    invCell_ = 1.f / cell_;
    // A few ulps of the largest coordinate plus a sliver of a cell.
    const float mag = std::max({std::fabs(minX_), std::fabs(minY_),
                                std::fabs(minX_ + static_cast<float>(nx_) * cell_),
                                std::fabs(minY_ + static_cast<float>(ny_) * cell_)});
    // For the default grid this is 64 * 4e-7 + 4 * 1e-5, about 6.6e-5 units.
    slack_ = mag * 4e-7f + cell_ * 1e-5f;

    // Re-bucket in registration order so every cell list is rebuilt deterministically.
    order_.clear();
    for (int id = 0; id < IdCapacity(); ++id)
        if (cold_[id].cell >= 0) order_.push_back(id);
    std::sort(order_.begin(), order_.end(),
              [this](int a, int b) { return cold_[a].seq < cold_[b].seq; });
    compact_ = false;
    heads_.assign(static_cast<std::size_t>(nx_) * ny_, -1);
    // Reserved here so that Compact can size the array without allocating.
    cellStart_.reserve(heads_.size() + 1);
    // Link overwrites both links of an item, so those left from the old grid need no unlinking
    // first.
    for (int id : order_)
        Link(id, CellY(hot_[id].p.y) * nx_ + CellX(hot_[id].p.x));
}

void SpatialGrid::Reserve(int idCount) {
    idCount = std::clamp(idCount, 0, kMaxId + 1);
    if (idCount > IdCapacity()) {
        hot_.resize(static_cast<std::size_t>(idCount));
        cold_.resize(static_cast<std::size_t>(idCount));
    }
    order_.reserve(static_cast<std::size_t>(idCount));
    packed_.reserve(static_cast<std::size_t>(idCount));
}

void SpatialGrid::Clear() {
    std::fill(hot_.begin(), hot_.end(), Hot{});
    std::fill(cold_.begin(), cold_.end(), Cold{});
    // The cell layout, the id capacity and nextSeq_ are kept, so the grid is usable at once.
    std::fill(heads_.begin(), heads_.end(), -1);
    count_ = 0;
    compact_ = false;
}

void SpatialGrid::Compact() {
    const int cells = static_cast<int>(heads_.size());
    cellStart_.resize(static_cast<std::size_t>(cells) + 1);
    packed_.resize(static_cast<std::size_t>(count_));
    // Only the span of occupied cells is counted and written (see StartOf): a few units on a
    // wide field occupy a sliver of the cells.
    int lo = cells, hi = -1;
    for (const Cold& c : cold_)
        if (c.cell >= 0) {
            lo = std::min(lo, c.cell);
            hi = std::max(hi, c.cell);
        }
    int* start = cellStart_.data();
    // With this span StartOf clamps any cell to entry 0, so each run comes out empty.
    if (hi < 0) {
        spanLo_ = 0;
        spanHi_ = -1;
        start[0] = 0;
        compact_ = true;
        return;
    }
    spanLo_ = lo;
    spanHi_ = hi;
    std::fill(start + lo, start + hi + 1, 0);
    for (const Cold& c : cold_)
        if (c.cell >= 0) ++start[c.cell];
    // start[k] becomes the end of cell k...
    for (int k = lo + 1; k <= hi; ++k)
        start[k] += start[k - 1];
    // ...and filling back to front leaves it at the cell's start, each cell in rising id order.
    for (int id = IdCapacity() - 1; id >= 0; --id) {
        const int cell = cold_[id].cell;
        if (cell < 0) continue;
        // Say ids 3 and 7 are in cell 5 and id 1 in cell 6: the ends are 2 and 3. Id 7 takes slot
        // 1, id 3 slot 0 and id 1 slot 2, leaving starts 0 and 2.
        packed_[static_cast<std::size_t>(--start[cell])] = {hot_[id].p, id};
    }
    start[hi + 1] = count_;
    compact_ = true;
}

// Pushes the item at the head, so a list runs from the latest linked to the earliest. The item
// must not be in a list already.
void SpatialGrid::Link(int id, int cell) {
    const int next = heads_[cell];
    cold_[id].cell = cell;
    cold_[id].prev = -1;
    hot_[id].next = next;
    if (next >= 0) cold_[next].prev = id;
    heads_[cell] = id;
}

void SpatialGrid::Unlink(int id) {
    const int prev = cold_[id].prev, next = hot_[id].next;
    // No predecessor means the item is the head of its cell, so cold_[id].cell must still be valid
    // here and is reset only afterwards.
    if (prev >= 0)
        hot_[prev].next = next;
    else
        heads_[cold_[id].cell] = next;
    if (next >= 0) cold_[next].prev = prev;
    cold_[id].cell = -1;
    cold_[id].prev = -1;
    hot_[id].next = -1;
}

bool SpatialGrid::Insert(int id, glm::vec3 p) {
    if (id < 0 || id > kMaxId || Contains(id)) return false;
    if (id >= IdCapacity()) {
        // Grow geometrically so a rising id sequence stays amortised.
        const std::size_t want =
            std::max<std::size_t>(static_cast<std::size_t>(id) + 1, hot_.size() * 2);
        const std::size_t size = std::min<std::size_t>(want, static_cast<std::size_t>(kMaxId) + 1);
        hot_.resize(size);
        cold_.resize(size);
    }
    compact_ = false;
    hot_[id].p = p;
    cold_[id].seq = nextSeq_++;
    Link(id, CellY(p.y) * nx_ + CellX(p.x));
    ++count_;
    return true;
}

bool SpatialGrid::Move(int id, glm::vec3 p) {
    if (!Contains(id)) return false;
    // Packed slots hold copies of positions, so even a move within one cell makes them stale.
    compact_ = false;
    hot_[id].p = p;
    const int cell = CellY(p.y) * nx_ + CellX(p.x);
    if (cell != cold_[id].cell) {
        Unlink(id);
        Link(id, cell);
    }
    return true;
}

bool SpatialGrid::Remove(int id) {
    if (!Contains(id)) return false;
    compact_ = false;
    Unlink(id);
    --count_;
    return true;
}

glm::vec3 SpatialGrid::PositionOf(int id) const {
    return Contains(id) ? hot_[id].p : glm::vec3(0.f);
}

// The order within a cell follows the current form: rising ids when compact, list order otherwise.
// A negative or NaN radius leaves out empty.
void SpatialGrid::QueryRadius(glm::vec3 center, float radius, std::vector<int>& out) const {
    out.clear();
    ForEachInRadius(center, radius, [&out](int id) { out.push_back(id); });
}

}  // namespace engine

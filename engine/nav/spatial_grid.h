// Uniform-grid index over points with small integer ids. Serves local avoidance (radius queries)
// and nearest-combatant queries whose answer equals a linear scan in registration order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Items live in cells of a fixed grid over [min, max]; points outside the bounds go to the border
// cells (which extend to infinity), so any position is accepted, only slower when far outside.
// Ids index a dense table: keep them small (pool slots, agent indices), 0 <= id <= kMaxId.
// Memory is reused: after Reserve(n) and one Configure, Insert/Move/Remove/queries never allocate.
class SpatialGrid {
  public:
    static constexpr int kMaxId = (1 << 24) - 1;
    static constexpr int kMaxCells = 1 << 20;

    SpatialGrid();  // bounds [-64, 64] squared, cell size 4
    SpatialGrid(glm::vec2 min, glm::vec2 max, float cellSize);

    // Changes bounds and cell size and re-buckets the items already present (their registration
    // order is kept). A cell size too small for kMaxCells is enlarged; bad values fall back to a
    // single cell.
    void Configure(glm::vec2 min, glm::vec2 max, float cellSize);
    void Reserve(int idCount);
    void Clear();

    // Packs the items cell by cell into one array, which queries then walk instead of the
    // per-cell lists. Worth it before a batch of queries; any change to the items drops back
    // to the lists until the next Compact. Answers are the same either way.
    void Compact();
    bool IsCompact() const { return compact_; }

    // False (and nothing changes) for an id out of range, an id already present (Insert) or an id
    // not present (Move/Remove). Insert is a new registration: an id removed and inserted again
    // ranks after every item registered before it.
    bool Insert(int id, glm::vec3 p);
    bool Insert(int id, glm::vec2 p) { return Insert(id, glm::vec3(p, 0.f)); }
    bool Move(int id, glm::vec3 p);
    bool Move(int id, glm::vec2 p) { return Move(id, glm::vec3(p, 0.f)); }
    bool Remove(int id);

    bool Contains(int id) const { return id >= 0 && id < IdCapacity() && cold_[id].cell >= 0; }
    glm::vec3 PositionOf(int id) const;  // (0, 0, 0) when absent
    // The cell an item is bucketed in, row-major; -1 when absent. Sorting items by cell, and by
    // id within a cell, gives the packed order without packing.
    int CellOf(int id) const { return Contains(id) ? cold_[id].cell : -1; }
    int Size() const { return count_; }
    int IdCapacity() const { return static_cast<int>(hot_.size()); }
    float CellSize() const { return cell_; }
    glm::ivec2 CellCounts() const { return {nx_, ny_}; }

    // The distance both the index and any reference scan must use: same operations, same bits.
    static float DistanceSq(glm::vec3 a, glm::vec3 b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz;
    }

    // Calls fn(id) for every item with DistanceSq(center, p) <= radius * radius, cell by cell.
    template <class Fn>
    void ForEachInRadius(glm::vec3 center, float radius, Fn&& fn) const;
    template <class Fn>
    void ForEachInRadius(glm::vec2 center, float radius, Fn&& fn) const {
        ForEachInRadius(glm::vec3(center, 0.f), radius, static_cast<Fn&&>(fn));
    }
    // On a compact grid only: calls fn(begin, end) with the ranges of packed slots (see PackedId)
    // that ForEachInRadius walks, in its order; the caller applies the distance test. Lets a
    // caller keep its own rows in packed order and scan them without per-item lookups.
    template <class Fn>
    void ForEachRunInRadius(glm::vec3 center, float radius, Fn&& fn) const;
    // The same for the cells under the square of half side `half` around `center`: more slots
    // than the circle's, found with less work per row of cells.
    template <class Fn>
    void ForEachRunInSquare(glm::vec2 center, float half, Fn&& fn) const;
    // Packed slot k, 0 <= k < Size(), on a compact grid: cell by cell in row-major order.
    int PackedId(int k) const { return packed_[static_cast<std::size_t>(k)].id; }
    // Same set, appended to out after clearing it.
    void QueryRadius(glm::vec3 center, float radius, std::vector<int>& out) const;
    // Calls fn(id, position) for every item, cell by cell in row-major order. On a compact grid
    // this is the order ForEachInRadius reports its matches in, and within a cell ids rise.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (int cell = 0, n = nx_ * ny_; cell < n; ++cell)
            ForEachInCell(cell, fn);
    }

    // The item a linear scan in registration order would pick: start with no answer and a best
    // distance of +infinity; an item passing `filter` replaces the answer when its squared
    // distance is strictly smaller. So ties go to the earlier registration and items at an
    // infinite or NaN distance are never returned. `filter(int id) -> bool` must not modify the
    // grid; it is only called for items that would win.
    template <class Filter>
    std::optional<int> Nearest(glm::vec3 q, Filter&& filter) const;
    std::optional<int> Nearest(glm::vec3 q) const {
        return Nearest(q, [](int) { return true; });
    }

  private:
    // What queries walk through is kept apart from the bookkeeping, so lists stay cache-dense.
    struct Hot {
        glm::vec3 p{0.f};
        int next = -1;
    };
    struct Cold {
        int cell = -1;  // -1: absent
        int prev = -1;
        std::uint64_t seq = 0;
    };

    int CellX(float x) const { return CellCoord(x, minX_, invCell_, nx_); }
    int CellY(float y) const { return CellCoord(y, minY_, invCell_, ny_); }
    static int CellCoord(float v, float origin, float inv, int n) {
        const float f = (v - origin) * inv;
        if (!(f >= 0.f)) return 0;  // also NaN
        if (f >= static_cast<float>(n)) return n - 1;
        return static_cast<int>(f);
    }
    // Lower bound of the planar distance from q to anything bucketed in cell column ix / row iy;
    // border cells reach to infinity and `slack_` covers rounding at cell boundaries.
    float GapX(int ix, float x) const {
        if (ix > 0) {
            const float left = minX_ + static_cast<float>(ix) * cell_;
            if (x < left) return left - x - slack_;
        }
        if (ix < nx_ - 1) {
            const float right = minX_ + static_cast<float>(ix + 1) * cell_;
            if (x > right) return x - right - slack_;
        }
        return 0.f;
    }
    // The first and last cell of row iy under a circle: rows away from the centre only need the
    // cells under its chord.
    std::pair<int, int> RowCells(int iy, glm::vec3 c, float radius, float r2) const {
        const float gy = GapY(iy, c.y);
        const float half = gy > 0.f ? std::sqrt(std::max(r2 - gy * gy, 0.f)) : radius;
        return {CellX(c.x - half - slack_), CellX(c.x + half + slack_)};
    }
    float GapY(int iy, float y) const {
        if (iy > 0) {
            const float low = minY_ + static_cast<float>(iy) * cell_;
            if (y < low) return low - y - slack_;
        }
        if (iy < ny_ - 1) {
            const float high = minY_ + static_cast<float>(iy + 1) * cell_;
            if (y > high) return y - high - slack_;
        }
        return 0.f;
    }
    static float PosSq(float g) { return g > 0.f ? g * g : 0.f; }
    // Pruning compares with a little room so rounding never drops a winner.
    static bool Beyond(float lowerBoundSq, float best) {
        return lowerBoundSq > best + best * 1e-5f + 1e-30f;
    }

    struct Packed {
        glm::vec3 p{0.f};
        int id = -1;
    };

    // Where cell k's run starts in packed_, for 0 <= k <= cell count. Only the entries of the
    // occupied span and the one after it are kept: every cell before the span starts at 0 and
    // every one after it at count_, which clamping into the span reads.
    int StartOf(int cell) const {
        return cellStart_[static_cast<std::size_t>(std::clamp(cell, spanLo_, spanHi_ + 1))];
    }

    void Link(int id, int cell);
    void Unlink(int id);
    // Calls fn(id, p) for every item of a cell.
    template <class Fn>
    void ForEachInCell(int cell, Fn&& fn) const {
        if (compact_) {
            for (int k = StartOf(cell), e = StartOf(cell + 1); k < e; ++k)
                fn(packed_[k].id, packed_[k].p);
        } else {
            for (int id = heads_[cell]; id >= 0; id = hot_[id].next)
                fn(id, hot_[id].p);
        }
    }

    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    std::vector<int> heads_;
    std::vector<int> order_;  // scratch for Configure
    std::vector<int> cellStart_;
    std::vector<Packed> packed_;
    bool compact_ = false;
    int spanLo_ = 0, spanHi_ = -1;  // occupied cells at the last Compact (empty: 0, -1)
    float minX_ = 0.f, minY_ = 0.f, cell_ = 1.f, invCell_ = 1.f, slack_ = 0.f;
    int nx_ = 1, ny_ = 1;
    int count_ = 0;
    std::uint64_t nextSeq_ = 0;
};

template <class Fn>
void SpatialGrid::ForEachInRadius(glm::vec3 c, float radius, Fn&& fn) const {
    if (count_ == 0 || !(radius >= 0.f)) return;
    const float r2 = radius * radius;
    const int y0 = CellY(c.y - radius - slack_), y1 = CellY(c.y + radius + slack_);
    // Locals, so the compiler need not reload them around calls to fn.
    const Packed* packed = packed_.data();
    const int* heads = heads_.data();
    const Hot* hot = hot_.data();
    for (int iy = y0; iy <= y1; ++iy) {
        const auto [x0, x1] = RowCells(iy, c, radius, r2);
        const int row = iy * nx_;
        if (compact_) {
            // Cells of a row are adjacent in the packed array: one run per row.
            for (int k = StartOf(row + x0), e = StartOf(row + x1 + 1); k < e; ++k)
                if (DistanceSq(c, packed[k].p) <= r2) fn(packed[k].id);
            continue;
        }
        for (int ix = x0; ix <= x1; ++ix)
            for (int id = heads[row + ix]; id >= 0; id = hot[id].next)
                if (DistanceSq(c, hot[id].p) <= r2) fn(id);
    }
}

template <class Fn>
void SpatialGrid::ForEachRunInRadius(glm::vec3 c, float radius, Fn&& fn) const {
    if (count_ == 0 || !(radius >= 0.f) || !compact_) return;
    const float r2 = radius * radius;
    const int y0 = CellY(c.y - radius - slack_), y1 = CellY(c.y + radius + slack_);
    for (int iy = y0; iy <= y1; ++iy) {
        const auto [x0, x1] = RowCells(iy, c, radius, r2);
        const int row = iy * nx_;
        const int b = StartOf(row + x0), e = StartOf(row + x1 + 1);
        if (b < e) fn(b, e);
    }
}

template <class Fn>
void SpatialGrid::ForEachRunInSquare(glm::vec2 c, float half, Fn&& fn) const {
    if (count_ == 0 || !(half >= 0.f) || !compact_) return;
    const float reach = half + slack_;
    const int y0 = CellY(c.y - reach), y1 = CellY(c.y + reach);
    const int x0 = CellX(c.x - reach), x1 = CellX(c.x + reach);
    for (int row = y0 * nx_, end = y1 * nx_; row <= end; row += nx_) {
        const int b = StartOf(row + x0), e = StartOf(row + x1 + 1);
        if (b < e) fn(b, e);
    }
}

template <class Filter>
std::optional<int> SpatialGrid::Nearest(glm::vec3 q, Filter&& filter) const {
    if (count_ == 0) return std::nullopt;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float best = kInf;
    std::uint64_t bestSeq = 0;
    int bestId = -1;

    auto visit = [&](int ix, int iy) {
        if (bestId >= 0 && Beyond(PosSq(GapX(ix, q.x)) + PosSq(GapY(iy, q.y)), best)) return;
        ForEachInCell(iy * nx_ + ix, [&](int id, const glm::vec3& p) {
            const float d = DistanceSq(q, p);
            if (!(d <= best)) return;  // the common case, and NaN
            const std::uint64_t seq = cold_[id].seq;
            const bool better = bestId >= 0 ? (d < best || seq < bestSeq) : d < kInf;
            if (better && filter(id)) {
                best = d;
                bestSeq = seq;
                bestId = id;
            }
        });
    };

    const int cx = CellX(q.x), cy = CellY(q.y);
    for (int r = 0;; ++r) {
        const int x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
        if (r == 0) {
            visit(cx, cy);
        } else {
            const int lx = x0 < 0 ? 0 : x0, hx = x1 >= nx_ ? nx_ - 1 : x1;
            if (y0 >= 0)
                for (int ix = lx; ix <= hx; ++ix)
                    visit(ix, y0);
            if (y1 < ny_)
                for (int ix = lx; ix <= hx; ++ix)
                    visit(ix, y1);
            const int ly = y0 + 1 < 0 ? 0 : y0 + 1, hy = y1 - 1 >= ny_ ? ny_ - 1 : y1 - 1;
            if (x0 >= 0)
                for (int iy = ly; iy <= hy; ++iy)
                    visit(x0, iy);
            if (x1 < nx_)
                for (int iy = ly; iy <= hy; ++iy)
                    visit(x1, iy);
        }
        if (x0 <= 0 && y0 <= 0 && x1 >= nx_ - 1 && y1 >= ny_ - 1) break;
        if (bestId >= 0) {
            // Everything not yet visited lies beyond the edges of the visited block.
            float gap = kInf;
            if (x0 > 0) gap = std::min(gap, q.x - (minX_ + static_cast<float>(x0) * cell_));
            if (x1 < nx_ - 1) gap = std::min(gap, minX_ + static_cast<float>(x1 + 1) * cell_ - q.x);
            if (y0 > 0) gap = std::min(gap, q.y - (minY_ + static_cast<float>(y0) * cell_));
            if (y1 < ny_ - 1) gap = std::min(gap, minY_ + static_cast<float>(y1 + 1) * cell_ - q.y);
            if (Beyond(PosSq(gap - slack_), best)) break;
        }
    }
    if (bestId < 0) return std::nullopt;
    return bestId;
}

}  // namespace engine

// Sections, in order: the per-team packed index (rows and grid, refresh, nearest query, change
// notices); CombatQueries, the registry-facing front with its per-frame epochs.
#include "game/combat/nearest_combatant_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"

namespace game {

namespace {

// The linear scan starts from this distance and needs strictly less.
constexpr float kScanStart = 3.4028235e38f;
// Rows per cell the grid aims at.
constexpr float kRowsPerCell = 2.0f;
// Relative widening of the reach of a circle, far above the few roundings it must absorb, and an
// absolute one for distances whose squares underflow to zero.
constexpr float kWiden = 1e-5f;
constexpr float kTiny = 1e-15f;

uint64_t KeyOf(const engine::Ref<Combatant>& r) {
    const engine::Handle h = r.handle();
    return (uint64_t(h.generation) << 32) | h.index;
}

// The registry scan's distance, operation for operation, so equal inputs give equal bits.
inline float DistanceSq(const glm::vec3& q, float x, float y, float z) {
    const float dx = q.x - x, dy = q.y - y, dz = q.z - z;
    return dx * dx + dy * dy + dz * dz;
}

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void CombatantIndex::Clear() {
    slots_.clear();
    volatile_.clear();
    deadInGrid_.clear();
    slotOf_.clear();
    rows_.clear();
    rowState_.clear();
    cellStart_.clear();
    head_ = tail_ = -1;
    live_ = 0;
    stale_ = true;
    built_ = false;
}

namespace {

// The cell of a coordinate along one axis: monotone in v (each step rounds monotonically and the
// clamp keeps order), which is all the search needs to know which cells a range of v reaches.
inline int CellOf(float v, float origin, float inv, int cells) {
    if (cells == 1) return 0;
    const float t = (v - origin) * inv;
    return static_cast<int>(std::min(std::max(t, 0.0f), static_cast<float>(cells - 1)));
}

// Cells along an axis of the given extent and the inverse cell size; one cell when the extent
// gives no usable scale (none, or too wide or too narrow for float).
void AxisCells(float extent, double wanted, int& cells, float& inv) {
    cells = static_cast<int>(std::clamp(std::ceil(wanted), 1.0, 1e6));
    inv = cells > 1 ? static_cast<float>(cells) / extent : 0.0f;
    if (!(extent > 0.0f) || !std::isfinite(extent) || !std::isfinite(inv) || !(inv > 0.0f)) {
        cells = 1;
        inv = 0.0f;
    }
}

}  // namespace

int CombatantIndex::CellX(float x) const {
    return CellOf(x, originX_, invCellW_, cellsX_);
}
int CombatantIndex::CellY(float y) const {
    return CellOf(y, originY_, invCellH_, cellsY_);
}

void CombatantIndex::Fill() {
    fillX_.clear();
    fillY_.clear();
    fillZ_.clear();
    fillSlot_.clear();
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    float y0 = x0, y1 = x1;
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        sl.row = -1;
        // Points at an infinite or NaN distance never win the scan: they need no row.
        if (!sl.inGrid || !Finite(sl.pos)) continue;
        fillX_.push_back(sl.pos.x);
        fillY_.push_back(sl.pos.y);
        fillZ_.push_back(sl.pos.z);
        fillSlot_.push_back(s);
        x0 = std::min(x0, sl.pos.x);
        x1 = std::max(x1, sl.pos.x);
        y0 = std::min(y0, sl.pos.y);
        y1 = std::max(y1, sl.pos.y);
        // Seen untargetable before: ask again now, and keep asking only while it still is.
        if (sl.checkLive) sl.checkLive = !LiveTargetable(s);
    }
    const int n = static_cast<int>(fillSlot_.size());
    rows_.resize(static_cast<size_t>(n));
    rowState_.resize(static_cast<size_t>(n));
    if (n == 0) {
        cellsX_ = cellsY_ = 1;
        invCellW_ = invCellH_ = 0.0f;
        cellStart_.assign(2, 0);
        return;
    }

    // Square cells of about kRowsPerCell rows over the box; a flat box gets a single line.
    const float w = x1 - x0, h = y1 - y0;
    const double cells = std::max(1.0, n / double(kRowsPerCell));
    double wantX = 1, wantY = 1;
    if (w > 0 && h > 0) {
        const double side = std::sqrt(double(w) * double(h) / cells);
        wantX = std::min(cells, double(w) / side);
        wantY = std::min(cells, double(h) / side);
    } else if (w > 0) {
        wantX = cells;
    } else if (h > 0) {
        wantY = cells;
    }
    originX_ = x0;
    originY_ = y0;
    AxisCells(w, wantX, cellsX_, invCellW_);
    AxisCells(h, wantY, cellsY_, invCellH_);

    // Counting sort by cell, keeping registration order within a cell.
    const size_t total = size_t(cellsX_) * size_t(cellsY_);
    cellStart_.assign(total + 1, 0);
    fillCell_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int c = CellY(fillY_[size_t(i)]) * cellsX_ + CellX(fillX_[size_t(i)]);
        fillCell_[size_t(i)] = c;
        ++cellStart_[size_t(c) + 1];
    }
    for (size_t c = 0; c < total; ++c)
        cellStart_[c + 1] += cellStart_[c];
    lineMinY_.assign(size_t(cellsY_), std::numeric_limits<float>::max());
    lineMaxY_.assign(size_t(cellsY_), std::numeric_limits<float>::lowest());
    for (int i = 0; i < n; ++i) {
        const int c = fillCell_[size_t(i)];
        const int r = cellStart_[size_t(c)]++;
        const float y = fillY_[size_t(i)];
        const int s = fillSlot_[size_t(i)];
        rows_[size_t(r)] = {fillX_[size_t(i)], y, fillZ_[size_t(i)], s};
        Slot& sl = slots_[static_cast<size_t>(s)];
        sl.row = r;
        rowState_[size_t(r)] = sl.checkLive ? kCheck : 0;
        const size_t line = size_t(c / cellsX_);
        lineMinY_[line] = std::min(lineMinY_[line], y);
        lineMaxY_[line] = std::max(lineMaxY_[line], y);
    }
    // Each start moved to its cell's end: shift back by one cell.
    for (size_t c = total; c > 0; --c)
        cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

bool CombatantIndex::LiveTargetable(int slot) const {
    const Combatant* c = Resolve(slots_[static_cast<size_t>(slot)]);
    return c && c->IsTargetable();
}

namespace {

struct Best {
    float d;
    int row, slot;
};

// Rows lo..hi-1 against the best so far, by (distance, slot); a row marked kCheck must pass the
// live test to win. Skipped rows hold a NaN x, so they never compare as better or equal.
template <class Live>
inline void ScanRows(const CombatantIndex::Row* rows, const uint8_t* state, int lo, int hi,
                     const glm::vec3& q, Best& b, const Live& live) {
    float best = b.d;
    int bestRow = b.row, bestSlot = b.slot;
    for (int i = lo; i < hi; ++i) {
        const CombatantIndex::Row& r = rows[i];
        const float d = DistanceSq(q, r.x, r.y, r.z);
        if (d < best || (d == best && r.slot < bestSlot)) {
            if (state[i] != 0 && !live(r.slot)) continue;
            best = d;
            bestRow = i;
            bestSlot = r.slot;
        }
    }
    b = {best, bestRow, bestSlot};
}

}  // namespace

int CombatantIndex::SearchGrid(const glm::vec3& q, float& bestD) {
    Best b{kScanStart, -1, -1};
    bestD = b.d;
    const int n = static_cast<int>(rows_.size());
    if (n == 0) return -1;
    const Row* rows = rows_.data();
    const uint8_t* state = rowState_.data();
    const int* start = cellStart_.data();
    const int cellsX = cellsX_, cellsY = cellsY_;
    auto live = [this](int slot) { return LiveTargetable(slot); };
    auto scan = [&](int lo, int hi) { ScanRows(rows, state, lo, hi, q, b, live); };
    // Cells cx0..cx1 of grid row cy: one run of rows.
    auto scanCells = [&](int cy, int cx0, int cx1) {
        if (cx0 <= cx1) scan(start[cy * cellsX + cx0], start[cy * cellsX + cx1 + 1]);
    };
    // A point that is not finite has no cell; every distance from it is NaN or infinite, which
    // the scan settles the same way as the registry's.
    if (!Finite(q)) {
        scan(0, n);
        bestD = b.d;
        return b.row;
    }

    // A first candidate: the query's (clamped) cell and its two neighbours along its grid row
    // (one run of rows); if they hold none, squares of cells around it, growing by a ring.
    const int qx = CellX(q.x), qy = CellY(q.y);
    int sx0 = std::max(qx - 1, 0), sx1 = std::min(qx + 1, cellsX - 1), sy0 = qy, sy1 = qy;
    scanCells(qy, sx0, sx1);
    for (int r = 1; b.row < 0; ++r) {
        if (sx0 == 0 && sy0 == 0 && sx1 == cellsX - 1 && sy1 == cellsY - 1) return -1;
        sx0 = std::max(qx - r, 0);
        sx1 = std::min(qx + r, cellsX - 1);
        sy0 = std::max(qy - r, 0);
        sy1 = std::min(qy + r, cellsY - 1);
        for (int cy = sy0; cy <= sy1; ++cy) {
            if (cy == qy - r || cy == qy + r) {
                scanCells(cy, sx0, sx1);
            } else {
                if (qx - r >= 0) scanCells(cy, qx - r, qx - r);
                if (qx + r < cellsX) scanCells(cy, qx + r, qx + r);
            }
        }
    }

    // Then every grid row the circle of the best distance still reaches, nearest rows first, and
    // in each only the cells its chord spans, outside the square already scanned. Every point of
    // a row is at least the row's y gap from the query, and its computed distance bounds its x
    // offset: chord^2 <= best - gap^2, widened for the roundings of both sides.
    auto line = [&](int cy) {
        const float lo = lineMinY_[size_t(cy)], hi = lineMaxY_[size_t(cy)];
        if (lo > hi) return true;  // empty: says nothing of the rows beyond
        const float gap = std::max(std::max(lo - q.y, q.y - hi), 0.0f);
        const float gap2 = gap * gap;
        if (gap2 > b.d) return false;  // too far, and so is every row beyond it
        const float chord2 = b.d * (1.0f + kWiden) - gap2 * (1.0f - kWiden);
        const float chord = std::sqrt(std::max(chord2, 0.0f)) * (1.0f + kWiden) + kTiny;
        const int cx0 = CellX(q.x - chord), cx1 = CellX(q.x + chord);
        if (cy >= sy0 && cy <= sy1) {
            scanCells(cy, cx0, std::min(cx1, sx0 - 1));
            scanCells(cy, std::max(cx0, sx1 + 1), cx1);
        } else {
            scanCells(cy, cx0, cx1);
        }
        return true;
    };
    // Rows above the query's hold only points above it (the cell is monotone), so their gaps grow
    // away from it, and likewise below; its own row may be far while the next is near.
    line(qy);
    for (int cy = qy + 1; cy < cellsY && line(cy); ++cy) {
    }
    for (int cy = qy - 1; cy >= 0 && line(cy); --cy) {
    }
    bestD = b.d;
    return b.row;
}

void CombatantIndex::SkipRow(int row) {
    // NaN compares as neither nearer nor equal: the row can no longer win until the next fill.
    rows_[static_cast<size_t>(row)].x = std::numeric_limits<float>::quiet_NaN();
}

bool CombatantIndex::MatchesList(const List& list) const {
    if (!built_ || static_cast<int>(list.size()) != live_) return false;
    if (live_ == 0) return true;
    return list.front() == slots_[static_cast<size_t>(head_)].ref &&
           list.back() == slots_[static_cast<size_t>(tail_)].ref;
}

int CombatantIndex::Append(const engine::Ref<Combatant>& ref) {
    const int s = static_cast<int>(slots_.size());
    Slot slot;
    slot.ref = ref;
    slot.live = true;
    slot.prev = tail_;
    slots_.push_back(slot);
    if (tail_ >= 0)
        slots_[static_cast<size_t>(tail_)].next = s;
    else
        head_ = s;
    tail_ = s;
    ++live_;
    slotOf_[KeyOf(ref)] = s;
    return s;
}

void CombatantIndex::Unlink(int s) {
    Slot& sl = slots_[static_cast<size_t>(s)];
    if (!sl.live) return;
    if (sl.prev >= 0)
        slots_[static_cast<size_t>(sl.prev)].next = sl.next;
    else
        head_ = sl.next;
    if (sl.next >= 0)
        slots_[static_cast<size_t>(sl.next)].prev = sl.prev;
    else
        tail_ = sl.prev;
    sl.live = false;
    sl.prev = sl.next = -1;
    --live_;
    // Its row stays in the grid until the next refresh, skipped, so the grid survives deaths in
    // the middle of a frame.
    if (sl.row >= 0) SkipRow(sl.row);
    if (sl.inGrid) deadInGrid_.push_back(s);
}

void CombatantIndex::MakeVolatile(int s) {
    Slot& sl = slots_[static_cast<size_t>(s)];
    if (sl.volatileNow) return;
    sl.volatileNow = true;
    if (sl.row >= 0) SkipRow(sl.row);
    volatile_.push_back(s);
}

void CombatantIndex::Rebuild(const List& list) {
    ++rebuilds_;
    slots_.clear();
    volatile_.clear();
    deadInGrid_.clear();
    slotOf_.clear();
    head_ = tail_ = -1;
    live_ = 0;
    slots_.reserve(list.size() * 2 + 16);
    slotOf_.reserve(list.size() * 2 + 16);
    for (const auto& r : list) {
        const int s = Append(r);
        if (Combatant* c = r.Get()) {
            Slot& sl = slots_[static_cast<size_t>(s)];
            sl.pos = c->TargetTransform().position();
            sl.inGrid = true;
        }
    }
    Fill();
    stale_ = false;
    built_ = true;
}

void CombatantIndex::Refresh() {
    // Current positions first, to count how many entries moved since the grid was filled.
    scratch_.clear();
    const size_t limit = std::max<size_t>(16, static_cast<size_t>(live_) / 32);
    size_t moved = 0;
    auto movedSinceFill = [](const Slot& sl, const Combatant* c, const glm::vec3& p) {
        if (!c || sl.volatileNow) return false;  // gone, or read live already
        return !sl.inGrid || !(sl.pos == p);
    };
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        Combatant* c = Resolve(sl);
        const glm::vec3 p = c ? c->TargetTransform().position() : glm::vec3(NAN);
        scratch_.push_back(p);
        if (moved <= limit && movedSinceFill(sl, c, p)) ++moved;
    }
    // Few moved (the epoch after the tweens: knockbacks and pulls): those are read live at query
    // time until the next full refresh, and the grid stays as it is.
    if (moved + volatile_.size() + deadInGrid_.size() <= limit) {
        size_t k = 0;
        for (int s = moved > 0 ? head_ : -1; s >= 0; s = slots_[static_cast<size_t>(s)].next, ++k) {
            const Slot& sl = slots_[static_cast<size_t>(s)];
            if (movedSinceFill(sl, Resolve(sl), scratch_[k])) MakeVolatile(s);
        }
        stale_ = false;
        return;
    }

    for (int s : deadInGrid_) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.live) {
            sl.inGrid = false;
            sl.row = -1;
        }
    }
    deadInGrid_.clear();
    for (int s : volatile_)
        slots_[static_cast<size_t>(s)].volatileNow = false;
    volatile_.clear();

    size_t k = 0;
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next, ++k) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        if (!Resolve(sl)) {
            sl.inGrid = false;
            continue;
        }
        sl.pos = scratch_[k];
        sl.inGrid = true;
    }
    Fill();
    stale_ = false;
}

Combatant* CombatantIndex::Nearest(const List& list, const glm::vec3& q, const Combatant* hint) {
    (void)hint;  // the grid finds a close candidate around the query: a hint saves nothing
    if (!MatchesList(list)) {
        Rebuild(list);
    } else if (stale_) {
        // Slots of dead entries pile up between rebuilds; start afresh when they dominate.
        if (slots_.size() > static_cast<size_t>(2 * live_ + 1024))
            Rebuild(list);
        else
            Refresh();
    }

    // The grid's answer takes the entry's targetability on trust unless it was seen untargetable;
    // a winner that is not is marked so and the search runs again (it stays exact: every row
    // that beats the final answer was skipped or failed the live test).
    int best = -1;
    float bestD = kScanStart;
    for (;;) {
        const int row = SearchGrid(q, bestD);
        if (row < 0) break;
        const int s = rows_[static_cast<size_t>(row)].slot;
        if ((rowState_[static_cast<size_t>(row)] & kCheck) || LiveTargetable(s)) {
            best = s;
            break;
        }
        rowState_[static_cast<size_t>(row)] |= kCheck;
        slots_[static_cast<size_t>(s)].checkLive = true;
    }
    // Entries whose grid position may be stale, at their current position.
    for (int s : volatile_) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.live) continue;
        Combatant* c = Resolve(sl);
        if (!c || !c->IsTargetable()) continue;
        const glm::vec3 p = c->TargetTransform().position();
        const float d = DistanceSq(q, p.x, p.y, p.z);
        const bool better = best < 0 ? d < kScanStart : (d < bestD || (d == bestD && s < best));
        if (better) {
            best = s;
            bestD = d;
        }
    }
    return best >= 0 ? Resolve(slots_[static_cast<size_t>(best)]) : nullptr;
}

void CombatantIndex::NotifyAdded(const List& list, Combatant* c) {
    if (!built_ || !c) return;
    const engine::Ref<Combatant> ref(c);
    if (auto it = slotOf_.find(KeyOf(ref));
        it != slotOf_.end() && slots_[static_cast<size_t>(it->second)].live)
        return;
    // Only a mirror that was in step before the registration can follow it; otherwise the next
    // query sees the difference and rebuilds.
    if (list.empty() || !(list.back() == ref) || static_cast<int>(list.size()) != live_ + 1) return;
    MakeVolatile(Append(ref));
}

void CombatantIndex::NotifyRemoved(Combatant* c) {
    if (!built_ || !c) return;
    auto it = slotOf_.find(KeyOf(engine::Ref<Combatant>(c)));
    if (it == slotOf_.end()) return;
    const int s = it->second;
    slotOf_.erase(it);
    Unlink(s);
}

void CombatantIndex::NotifyMoved(Combatant* c) {
    if (!built_ || !c) return;
    auto it = slotOf_.find(KeyOf(engine::Ref<Combatant>(c)));
    if (it != slotOf_.end() && slots_[static_cast<size_t>(it->second)].live)
        MakeVolatile(it->second);
}

// ---- CombatQueries

namespace {

struct QueryState {
    bool linear = false;
    uint64_t owner = 0;
    uint64_t frame = ~uint64_t(0);
    CombatantIndex teams[2];
};

QueryState& State() {
    static thread_local QueryState state;
    return state;
}

CombatantIndex* CurrentIndex(CharacterTeam team, TroopManager*& tm) {
    tm = TroopManager::Instance();
    if (!tm) return nullptr;
    QueryState& s = State();
    if (s.owner != tm->instanceId()) {
        s.owner = tm->instanceId();
        s.teams[0].Clear();
        s.teams[1].Clear();
    }
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        const uint64_t frame = rt->time.frameCount();
        if (frame != s.frame) {
            s.frame = frame;
            s.teams[0].MarkPositionsStale();
            s.teams[1].MarkPositionsStale();
        }
    }
    return &s.teams[team == CharacterTeam::Player ? 0 : 1];
}

}  // namespace

Combatant* CombatQueries::GetClosestEntity(const glm::vec3& position, CharacterTeam teamToFind,
                                           const Combatant* hint) {
    if (State().linear) {
        TroopManager* t = TroopManager::Instance();
        return t ? t->GetClosestEntity(position, teamToFind) : nullptr;
    }
    TroopManager* tm = nullptr;
    CombatantIndex* index = CurrentIndex(teamToFind, tm);
    return index ? index->Nearest(tm->GetAllTroops(teamToFind), position, hint) : nullptr;
}

void CombatQueries::NotifyRegistered(Combatant* c) {
    if (!c) return;
    TroopManager* tm = nullptr;
    if (CombatantIndex* index = CurrentIndex(c->characterTeam, tm))
        index->NotifyAdded(tm->GetAllTroops(c->characterTeam), c);
}

void CombatQueries::NotifyUnregistered(Combatant* c, CharacterTeam team) {
    TroopManager* tm = nullptr;
    if (CombatantIndex* index = CurrentIndex(team, tm)) index->NotifyRemoved(c);
}

void CombatQueries::NotifyMoved(Combatant* c) {
    if (!c) return;
    TroopManager* tm = nullptr;
    if (CombatantIndex* index = CurrentIndex(c->characterTeam, tm)) index->NotifyMoved(c);
}

void CombatQueries::MarkPositionsStale() {
    QueryState& s = State();
    s.teams[0].MarkPositionsStale();
    s.teams[1].MarkPositionsStale();
}

void CombatQueries::SetLinearScan(bool on) {
    State().linear = on;
}

CombatantIndex* CombatQueries::IndexFor(CharacterTeam team) {
    TroopManager* tm = nullptr;
    return CurrentIndex(team, tm);
}

}  // namespace game

// Sections, in order: the per-team packed index (rows and tree, refresh, nearest query, change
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
// Rows per leaf of the tree.
constexpr int kLeaf = 8;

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
    head_ = tail_ = -1;
    live_ = 0;
    stale_ = true;
    built_ = false;
}

void CombatantIndex::Fill() {
    rows_.clear();
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        sl.row = -1;
        // Points at an infinite or NaN distance never win the scan: they need no row.
        if (!sl.inGrid || !Finite(sl.pos)) continue;
        rows_.push_back({sl.pos.x, sl.pos.y, sl.pos.z, s});
        // Seen untargetable before: ask again now, and keep asking only while it still is.
        if (sl.checkLive) sl.checkLive = !LiveTargetable(s);
    }
    const int n = static_cast<int>(rows_.size());
    rowState_.resize(static_cast<size_t>(n));
    if (n == 0) return;
    int levels = 0;
    for (int size = n; size > kLeaf; size = (size + 1) / 2)
        ++levels;
    const size_t nodes = (size_t(1) << (levels + 1)) - 1;
    boxes_.resize(nodes);
    BuildNode(0, 0, n);
    for (int i = 0; i < n; ++i) {
        Slot& sl = slots_[static_cast<size_t>(rows_[static_cast<size_t>(i)].slot)];
        sl.row = i;
        rowState_[static_cast<size_t>(i)] = sl.checkLive ? kCheck : 0;
    }
}

CombatantIndex::Box CombatantIndex::BuildNode(int node, int lo, int hi) {
    Box box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    if (hi - lo <= kLeaf) {
        for (int i = lo; i < hi; ++i) {
            const Row& r = rows_[static_cast<size_t>(i)];
            box.minX = std::min(box.minX, r.x);
            box.minY = std::min(box.minY, r.y);
            box.maxX = std::max(box.maxX, r.x);
            box.maxY = std::max(box.maxY, r.y);
        }
        boxes_[static_cast<size_t>(node)] = box;
        return box;
    }
    // Halves by count along the wider side (the spread of a strided sample tells which); how
    // rows on the split line fall does not matter, as every answer is settled by (distance, slot).
    const int stride = std::max(1, (hi - lo) / 64);
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    float y0 = x0, y1 = x1;
    for (int i = lo; i < hi; i += stride) {
        const Row& r = rows_[static_cast<size_t>(i)];
        x0 = std::min(x0, r.x);
        x1 = std::max(x1, r.x);
        y0 = std::min(y0, r.y);
        y1 = std::max(y1, r.y);
    }
    const int mid = lo + (hi - lo) / 2;
    auto first = rows_.begin();
    const bool alongX = x1 - x0 >= y1 - y0;
    if (alongX)
        std::nth_element(first + lo, first + mid, first + hi,
                         [](const Row& a, const Row& b) { return a.x < b.x; });
    else
        std::nth_element(first + lo, first + mid, first + hi,
                         [](const Row& a, const Row& b) { return a.y < b.y; });

    const Box a = BuildNode(2 * node + 1, lo, mid);
    const Box b = BuildNode(2 * node + 2, mid, hi);
    box = {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
           std::max(a.maxY, b.maxY)};
    boxes_[static_cast<size_t>(node)] = box;
    return box;
}

bool CombatantIndex::LiveTargetable(int slot) const {
    const Combatant* c = slots_[static_cast<size_t>(slot)].ref.Get();
    return c && c->IsTargetable();
}

namespace {

// Lower bound of DistanceSq from q to any point in the box: each operation rounds monotonically,
// so no row of the box computes a smaller distance, and a box beyond the best so far (strictly:
// a tie may still win on registration) holds no answer.
template <class B>
inline float BoxLowerBound(const B& b, const glm::vec3& q) {
    const float gx = std::max(std::max(b.minX - q.x, q.x - b.maxX), 0.0f);
    const float gy = std::max(std::max(b.minY - q.y, q.y - b.maxY), 0.0f);
    return gx * gx + gy * gy;
}

}  // namespace

int CombatantIndex::SearchTree(const glm::vec3& q, float& bestD) {
    float best = kScanStart;
    int bestRow = -1, bestSlot = -1;
    bestD = best;
    const int n = static_cast<int>(rows_.size());
    if (n == 0) return -1;
    const Row* rows = rows_.data();
    const uint8_t* state = rowState_.data();
    const Box* boxes = boxes_.data();
    // Nodes waiting with their lower bound: at most one per level of the walked path.
    struct Pending {
        int node, lo, hi;
        float lb;
    } stack[64];
    int top = 0;
    stack[top++] = {0, 0, n, BoxLowerBound(boxes[0], q)};
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.lb > best) continue;
        int node = p.node, lo = p.lo, hi = p.hi;
        bool reached = true;
        while (hi - lo > kLeaf) {
            const int mid = lo + (hi - lo) / 2;
            const int l = 2 * node + 1;
            const float ll = BoxLowerBound(boxes[l], q), lr = BoxLowerBound(boxes[l + 1], q);
            // Nearer half first; the other waits with its bound.
            const bool left = ll <= lr;
            const float nearLb = left ? ll : lr, farLb = left ? lr : ll;
            stack[top] = left ? Pending{l + 1, mid, hi, farLb} : Pending{l, lo, mid, farLb};
            top += farLb <= best;
            node = left ? l : l + 1;
            lo = left ? lo : mid;
            hi = left ? mid : hi;
            if (!(nearLb <= best)) {
                reached = false;
                break;
            }
        }
        if (!reached) continue;
        for (int i = lo; i < hi; ++i) {
            const Row& row = rows[i];
            const float d = DistanceSq(q, row.x, row.y, row.z);
            if (d < best || (d == best && row.slot < bestSlot)) {
                const uint8_t st = state[i];
                if (st & kSkip) continue;
                if ((st & kCheck) && !LiveTargetable(row.slot)) continue;
                best = d;
                bestRow = i;
                bestSlot = row.slot;
            }
        }
    }
    bestD = best;
    return bestRow;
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
    // Its row stays in the tree until the next refresh, skipped, so the tree survives deaths in
    // the middle of a frame.
    if (sl.row >= 0) rowState_[static_cast<size_t>(sl.row)] |= kSkip;
    if (sl.inGrid) deadInGrid_.push_back(s);
}

void CombatantIndex::MakeVolatile(int s) {
    Slot& sl = slots_[static_cast<size_t>(s)];
    if (sl.volatileNow) return;
    sl.volatileNow = true;
    if (sl.row >= 0) rowState_[static_cast<size_t>(sl.row)] |= kSkip;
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
    // Current positions first, to count how many entries moved since the tree was filled.
    scratch_.clear();
    const size_t limit = std::max<size_t>(16, static_cast<size_t>(live_) / 32);
    size_t moved = 0;
    auto movedSinceFill = [](const Slot& sl, const Combatant* c, const glm::vec3& p) {
        if (!c || sl.volatileNow) return false;  // gone, or read live already
        return !sl.inGrid || !(sl.pos == p);
    };
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        Combatant* c = sl.ref.Get();
        const glm::vec3 p = c ? c->TargetTransform().position() : glm::vec3(NAN);
        scratch_.push_back(p);
        if (moved <= limit && movedSinceFill(sl, c, p)) ++moved;
    }
    // Few moved (the epoch after the tweens: knockbacks and pulls): those are read live at query
    // time until the next full refresh, and the tree stays as it is.
    if (moved + volatile_.size() + deadInGrid_.size() <= limit) {
        size_t k = 0;
        for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next, ++k) {
            const Slot& sl = slots_[static_cast<size_t>(s)];
            if (movedSinceFill(sl, sl.ref.Get(), scratch_[k])) MakeVolatile(s);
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
        if (!sl.ref) {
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
    (void)hint;  // the tree finds a close candidate on its first descent: a hint saves nothing
    if (!MatchesList(list)) {
        Rebuild(list);
    } else if (stale_) {
        // Slots of dead entries pile up between rebuilds; start afresh when they dominate.
        if (slots_.size() > static_cast<size_t>(2 * live_ + 1024))
            Rebuild(list);
        else
            Refresh();
    }

    // The tree's answer takes the entry's targetability on trust unless it was seen untargetable;
    // a winner that is not is marked so and the search runs again (it stays exact: every row
    // that beats the final answer was skipped or failed the live test).
    int best = -1;
    float bestD = kScanStart;
    for (;;) {
        const int row = SearchTree(q, bestD);
        if (row < 0) break;
        const int s = rows_[static_cast<size_t>(row)].slot;
        if ((rowState_[static_cast<size_t>(row)] & kCheck) || LiveTargetable(s)) {
            best = s;
            break;
        }
        rowState_[static_cast<size_t>(row)] |= kCheck;
        slots_[static_cast<size_t>(s)].checkLive = true;
    }
    // Entries whose tree position may be stale, at their current position.
    for (int s : volatile_) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.live) continue;
        Combatant* c = sl.ref.Get();
        if (!c || !c->IsTargetable()) continue;
        const glm::vec3 p = c->TargetTransform().position();
        const float d = DistanceSq(q, p.x, p.y, p.z);
        const bool better = best < 0 ? d < kScanStart : (d < bestD || (d == bestD && s < best));
        if (better) {
            best = s;
            bestD = d;
        }
    }
    return best >= 0 ? slots_[static_cast<size_t>(best)].ref.Get() : nullptr;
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

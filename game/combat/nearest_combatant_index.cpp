// Sections, in order: the per-team grid index (cells, tree, refresh, nearest query, change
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

uint64_t KeyOf(const engine::Ref<Combatant>& r) {
    const engine::Handle h = r.handle();
    return (uint64_t(h.generation) << 32) | h.index;
}

}  // namespace

void CombatantIndex::Clear() {
    slots_.clear();
    volatile_.clear();
    deadInGrid_.clear();
    slotOf_.clear();
    grid_.Clear();
    tree_.clear();
    head_ = tail_ = -1;
    live_ = 0;
    stale_ = true;
    built_ = false;
}

void CombatantIndex::Configure(glm::vec2 lo, glm::vec2 hi, int count) {
    lo -= glm::vec2(1.0f);
    hi += glm::vec2(1.0f);
    const float area = (hi.x - lo.x) * (hi.y - lo.y);
    cell_ =
        std::clamp(std::sqrt(2.0f * area / static_cast<float>(std::max(count, 1))), 0.5f, 64.0f);
    cfgLo_ = lo;
    cfgHi_ = hi;
    cfgCount_ = count;
    grid_.Configure(lo, hi, cell_);
}

bool CombatantIndex::IsFar(const glm::vec3& q) const {
    const float gx = std::max({lo_.x - q.x, q.x - hi_.x, 0.0f});
    const float gy = std::max({lo_.y - q.y, q.y - hi_.y, 0.0f});
    const float far = 3.0f * cell_;
    return gx * gx + gy * gy > far * far;
}

namespace {
constexpr int kLeaf = 8;
}

void CombatantIndex::BuildTree() {
    tree_.clear();
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.inGrid) continue;
        const glm::vec3 p = grid_.PositionOf(s);
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) tree_.push_back({p, s});
    }
    boxes_.resize(tree_.size());
    BuildTree(0, static_cast<int>(tree_.size()), 0);
}

void CombatantIndex::BuildTree(int lo, int hi, int depth) {
    if (hi - lo <= kLeaf) return;
    const int mid = lo + (hi - lo) / 2;
    // The node's box (kept at its middle slot) lets a search skip it whole.
    glm::vec2 bmin(std::numeric_limits<float>::max()), bmax(std::numeric_limits<float>::lowest());
    for (int i = lo; i < hi; ++i) {
        bmin = glm::min(bmin, glm::vec2(tree_[static_cast<size_t>(i)].p));
        bmax = glm::max(bmax, glm::vec2(tree_[static_cast<size_t>(i)].p));
    }
    boxes_[static_cast<size_t>(mid)] = {bmin, bmax};
    const int axis = depth & 1;
    std::nth_element(
        tree_.begin() + lo, tree_.begin() + mid, tree_.begin() + hi,
        [axis](const TreeItem& a, const TreeItem& b) { return a.p[axis] < b.p[axis]; });
    BuildTree(lo, mid, depth + 1);
    BuildTree(mid + 1, hi, depth + 1);
}

template <class Filter>
void CombatantIndex::SearchTree(int lo, int hi, int depth, const glm::vec3& q, float& best,
                                int& bestSlot, Filter& filter) const {
    auto consider = [&](const TreeItem& it) {
        const float d = engine::SpatialGrid::DistanceSq(q, it.p);
        const bool better = d < best || (d == best && bestSlot >= 0 && it.slot < bestSlot);
        if (better && filter(it.slot)) {
            best = d;
            bestSlot = it.slot;
        }
    };
    if (hi - lo <= kLeaf) {
        for (int i = lo; i < hi; ++i)
            consider(tree_[static_cast<size_t>(i)]);
        return;
    }
    const int mid = lo + (hi - lo) / 2;
    const Box& box = boxes_[static_cast<size_t>(mid)];
    const float bx = std::max({box.min.x - q.x, q.x - box.max.x, 0.0f});
    const float by = std::max({box.min.y - q.y, q.y - box.max.y, 0.0f});
    if (bx * bx + by * by > best) return;  // strictly: a tie may still win on registration
    const int axis = depth & 1;
    const TreeItem& split = tree_[static_cast<size_t>(mid)];
    consider(split);
    const float diff = q[axis] - split.p[axis];
    // The other side lies at least |diff| away: skip it only when that is strictly worse, as an
    // equal distance may still belong to an earlier registration.
    if (diff < 0) {
        SearchTree(lo, mid, depth + 1, q, best, bestSlot, filter);
        if (diff * diff <= best) SearchTree(mid + 1, hi, depth + 1, q, best, bestSlot, filter);
    } else {
        SearchTree(mid + 1, hi, depth + 1, q, best, bestSlot, filter);
        if (diff * diff <= best) SearchTree(lo, mid, depth + 1, q, best, bestSlot, filter);
    }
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
    // Left in the grid until the next refresh (queries skip dead slots), so the packed grid
    // survives deaths in the middle of a frame.
    if (sl.inGrid) deadInGrid_.push_back(s);
}

void CombatantIndex::MakeVolatile(int s) {
    Slot& sl = slots_[static_cast<size_t>(s)];
    if (sl.volatileNow) return;
    sl.volatileNow = true;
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

    // Bounds of the current positions; cells hold about two entries each.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    int n = 0;
    for (const auto& r : list)
        if (Combatant* c = r.Get()) {
            const glm::vec3 p = c->TargetTransform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
            ++n;
        }
    if (n == 0) lo = hi = glm::vec2(0.0f);
    lo_ = lo;
    hi_ = hi;
    grid_.Clear();
    tree_.clear();
    Configure(lo, hi, n);
    grid_.Reserve(static_cast<int>(list.size() * 2 + 16));

    for (const auto& r : list) {
        const int s = Append(r);
        if (Combatant* c = r.Get()) {
            const glm::vec3 p = c->TargetTransform().position();
            grid_.Insert(s, p);
            slots_[static_cast<size_t>(s)].inGrid = true;
        }
    }
    grid_.Compact();
    BuildTree();
    stale_ = false;
    built_ = true;
}

void CombatantIndex::Refresh() {
    // Current positions first, to see whether the spread left the configured bounds, and how
    // many entries moved since the grid was filled.
    scratch_.clear();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    int n = 0;
    const size_t limit = std::max<size_t>(16, static_cast<size_t>(live_) / 32);
    size_t moved = 0;
    auto movedSinceFill = [this](const Slot& sl, int s, const Combatant* c, const glm::vec3& p) {
        if (!c || sl.volatileNow) return false;  // gone, or read live already
        return !sl.inGrid || !(grid_.PositionOf(s) == p);
    };
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        Combatant* c = sl.ref.Get();
        const glm::vec3 p = c ? c->TargetTransform().position() : glm::vec3(NAN);
        scratch_.push_back(p);
        if (c && std::isfinite(p.x) && std::isfinite(p.y)) {
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
            ++n;
        }
        if (moved <= limit && movedSinceFill(sl, s, c, p)) ++moved;
    }
    // Few moved (the epoch after the tweens: knockbacks and pulls): those are read live at query
    // time until the next full refresh, and the grid and tree stay as they are.
    if (moved + volatile_.size() + deadInGrid_.size() <= limit) {
        size_t k = 0;
        for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next, ++k) {
            const Slot& sl = slots_[static_cast<size_t>(s)];
            if (movedSinceFill(sl, s, sl.ref.Get(), scratch_[k])) MakeVolatile(s);
        }
        stale_ = false;
        return;
    }

    for (int s : deadInGrid_) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        if (sl.inGrid && !sl.live) {
            grid_.Remove(s);
            sl.inGrid = false;
        }
    }
    deadInGrid_.clear();
    for (int s : volatile_)
        slots_[static_cast<size_t>(s)].volatileNow = false;
    volatile_.clear();

    if (n == 0) lo = hi = glm::vec2(0.0f);
    lo_ = lo;
    hi_ = hi;
    const glm::vec2 cfgSize = cfgHi_ - cfgLo_;
    const glm::vec2 size = hi - lo;
    const bool outside = lo.x < cfgLo_.x - cell_ || lo.y < cfgLo_.y - cell_ ||
                         hi.x > cfgHi_.x + cell_ || hi.y > cfgHi_.y + cell_;
    const bool shrunk = size.x * size.y < 0.25f * cfgSize.x * cfgSize.y;
    const bool recount = n > 2 * cfgCount_ + 16 || 2 * n + 16 < cfgCount_;
    if (outside || shrunk || recount) Configure(lo, hi, n);

    size_t k = 0;
    for (int s = head_; s >= 0; s = slots_[static_cast<size_t>(s)].next, ++k) {
        Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.ref) {
            if (sl.inGrid) {
                grid_.Remove(s);
                sl.inGrid = false;
            }
            continue;
        }
        const glm::vec3 p = scratch_[k];
        if (sl.inGrid) {
            grid_.Move(s, p);
        } else {
            // Registered since the last refresh: the newest entries, inserted in list order.
            grid_.Insert(s, p);
            sl.inGrid = true;
        }
    }
    grid_.Compact();
    BuildTree();
    stale_ = false;
}

Combatant* CombatantIndex::Nearest(const List& list, const glm::vec3& q, const Combatant* hint) {
    if (!MatchesList(list)) {
        Rebuild(list);
    } else if (stale_) {
        // Slots of dead entries pile up between rebuilds; start afresh when they dominate.
        if (slots_.size() > static_cast<size_t>(2 * live_ + 1024))
            Rebuild(list);
        else
            Refresh();
    }

    int best = -1;
    float bestD = kScanStart;
    auto filter = [this](int id) {
        const Slot& s = slots_[static_cast<size_t>(id)];
        if (!s.live || s.volatileNow) return false;
        const Combatant* c = s.ref.Get();
        return c && c->IsTargetable();
    };
    // A valid candidate to start from: the search then only looks where something could beat it.
    int seed = -1;
    float seedD = kScanStart;
    if (hint) {
        auto it = slotOf_.find(KeyOf(engine::Ref<Combatant>(const_cast<Combatant*>(hint))));
        if (it != slotOf_.end()) {
            const Slot& sl = slots_[static_cast<size_t>(it->second)];
            if (sl.live && sl.inGrid && !sl.volatileNow && hint->IsTargetable()) {
                const float d = engine::SpatialGrid::DistanceSq(q, grid_.PositionOf(it->second));
                if (d < kScanStart) {
                    seed = it->second;
                    seedD = d;
                }
            }
        }
    }
    if (seed >= 0 || IsFar(q)) {
        best = seed;
        bestD = seedD;
        SearchTree(0, static_cast<int>(tree_.size()), 0, q, bestD, best, filter);
    } else if (const auto hit = grid_.Nearest(q, filter)) {
        const float d = engine::SpatialGrid::DistanceSq(q, grid_.PositionOf(*hit));
        if (d < kScanStart) {
            best = *hit;
            bestD = d;
        }
    }
    // Entries whose grid position may be stale, at their current position.
    for (int s : volatile_) {
        const Slot& sl = slots_[static_cast<size_t>(s)];
        if (!sl.live) continue;
        Combatant* c = sl.ref.Get();
        if (!c || !c->IsTargetable()) continue;
        const float d = engine::SpatialGrid::DistanceSq(q, c->TargetTransform().position());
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

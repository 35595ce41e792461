// Nearest-combatant queries through a uniform grid over packed rows that mirror a team's registry
// list. The answer is exactly what TroopManager::GetClosestEntity's linear scan gives at the
// moment of the query: the targetable entry whose target point is nearest in squared 3D distance,
// the earlier registration on a tie.
//
// At each refresh every entry's target point is copied once into a row (x, y, z, registration
// slot); a counting sort orders the rows by cell of a 2D grid over the team's box (a few rows per
// cell, cells row-major, so a run of cells along x is one contiguous run of rows). A query scans
// the cells around it until it has a candidate, then, grid row by grid row, only the run of cells
// the circle of the best distance so far can reach; it answers by (distance, registration) with
// no handle or virtual call, except for the winner's targetability, checked live (it may change at
// any time). How it stays exact while the registries change mid-frame:
//  - positions are read again for every entry once per refresh epoch (after navigation has moved
//    the units, and again after the tweens of the frame: CombatStepSystem bumps the epoch);
//  - the combat code reports its own registrations, removals and teleports (Notify*), so the
//    mirror follows them at O(1) cost; entries registered or moved since the last refresh are
//    read live at query time and merged with the grid's answer by (distance, registration);
//  - any change made by others is caught by comparing the list's size, first and last entries
//    with the mirror, which then rebuilds itself from the list.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/core/troop_manager.h"

namespace game {

class CombatantIndex {
  public:
    using List = TroopManager::List;

    // The entry GetClosestEntity would return for this list. `hint` is ignored (the grid finds a
    // close candidate around the query); it stays for callers that pass one.
    Combatant* Nearest(const List& list, const glm::vec3& q, const Combatant* hint = nullptr);

    // The combat code's own changes, reported right after it made them in the registry.
    void NotifyAdded(const List& list, Combatant* c);
    void NotifyRemoved(Combatant* c);
    void NotifyMoved(Combatant* c);
    // Next query re-reads positions (a new refresh epoch).
    void MarkPositionsStale() { stale_ = true; }
    void Clear();

    // Diagnostics for tests and benchmarks.
    int rebuildCount() const { return rebuilds_; }
    int liveCount() const { return live_; }

    // A row: a filled target point and its slot, whose order is the registration order.
    struct Row {
        float x, y, z;
        int slot;
    };

  private:
    struct Slot {
        engine::Ref<Combatant> ref;
        mutable engine::RefCache<Combatant> resolved;  // what ref resolves to
        glm::vec3 pos{0.0f};       // target point at the last fill (valid while inGrid)
        int prev = -1, next = -1;  // live slots in registration order
        int row = -1;              // its row in the grid, -1 when none (not filled, not finite)
        bool live = false;
        bool inGrid = false;       // filled at the last full refresh (or rebuild)
        bool volatileNow = false;  // read live until the next refresh
        bool checkLive = false;    // seen untargetable: its row asks before winning
    };
    // Per-row state: kCheck (seen untargetable: ask the entry before taking it). A removed row, or
    // one read live, is skipped by SkipRow instead.
    static constexpr uint8_t kCheck = 1;

    bool MatchesList(const List& list) const;
    void Rebuild(const List& list);
    void Refresh();
    // Rows of every filled slot with a finite point, sorted into the grid.
    void Fill();
    int CellX(float x) const;
    int CellY(float y) const;
    // The best row by (distance, slot) among rows not skipped; rows marked kCheck must pass the
    // live test. Returns the row or -1; bestD is set to its distance.
    int SearchGrid(const glm::vec3& q, float& bestD);
    // Never the grid's answer again until the next fill (removed, or read live).
    void SkipRow(int row);
    bool LiveTargetable(int slot) const;
    static Combatant* Resolve(const Slot& sl) { return sl.resolved.Get(sl.ref); }
    int Append(const engine::Ref<Combatant>& ref);
    void Unlink(int slot);
    void MakeVolatile(int slot);

    std::vector<Slot> slots_;
    std::vector<int> volatile_;    // slots read live this epoch
    std::vector<int> deadInGrid_;  // removed slots still in the grid until the next refresh
    std::unordered_map<uint64_t, int> slotOf_;  // handle -> live slot
    std::vector<Row> rows_;                     // in grid order
    std::vector<uint8_t> rowState_;             // kCheck or 0, by row
    // The grid: rows of cell c are [cellStart_[c], cellStart_[c + 1]); the y range of the rows in
    // each grid row (min > max when it has none).
    std::vector<int> cellStart_;
    std::vector<float> lineMinY_, lineMaxY_;
    float originX_ = 0, originY_ = 0, invCellW_ = 0, invCellH_ = 0;
    int cellsX_ = 1, cellsY_ = 1;
    // Fill's scratch: the rows in registration order and their cells.
    std::vector<float> fillX_, fillY_, fillZ_;
    std::vector<int> fillSlot_, fillCell_;
    std::vector<glm::vec3> scratch_;
    int head_ = -1, tail_ = -1, live_ = 0;
    bool stale_ = true;
    bool built_ = false;
    int rebuilds_ = 0;
};

// Queries against the current TroopManager's two registries, each mirrored by a CombatantIndex.
struct CombatQueries {
    // The nearest targetable entity of teamToFind (what TroopManager::GetClosestEntity returns);
    // `hint` is ignored, as in CombatantIndex::Nearest.
    static Combatant* GetClosestEntity(const glm::vec3& position, CharacterTeam teamToFind,
                                       const Combatant* hint = nullptr);
    // Registry changes and teleports made by the combat code.
    static void NotifyRegistered(Combatant* c);
    static void NotifyUnregistered(Combatant* c, CharacterTeam team);
    static void NotifyMoved(Combatant* c);
    // A new refresh epoch: every position is read again at the next query.
    static void MarkPositionsStale();
    // The index of a team (tests and benchmarks).
    static CombatantIndex* IndexFor(CharacterTeam team);
    // Benchmarks: answer with the registry's own linear scan instead (the baseline).
    static void SetLinearScan(bool on);
};

}  // namespace game

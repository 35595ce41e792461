// Nearest-combatant queries through a uniform grid that mirrors a team's registry list. The
// answer is exactly what TroopManager::GetClosestEntity's linear scan gives at the moment of the
// query: the targetable entry whose target point is nearest in squared 3D distance, the earlier
// registration on a tie.
//
// A uniform grid answers near queries quickly but makes far ones (the back line of an army asking
// for the other army) cross many empty cells, so queries from outside the entries' spread go to
// a k-d tree of the same entries, built at each refresh. How it stays exact while the registries
// change mid-frame:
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

#include "engine/nav/spatial_grid.h"
#include "game/core/troop_manager.h"

namespace game {

class CombatantIndex {
  public:
    using List = TroopManager::List;

    // The entry GetClosestEntity would return for this list. `hint` (say, the asker's previous
    // answer) only speeds the search up; the answer does not depend on it.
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

  private:
    struct Slot {
        engine::Ref<Combatant> ref;
        int prev = -1, next = -1;  // live slots in registration order
        bool live = false;
        bool inGrid = false;
        bool volatileNow = false;  // read live until the next refresh
    };

    bool MatchesList(const List& list) const;
    void Rebuild(const List& list);
    void Refresh();
    // Bounds and cell sizes for the current spread of the entries (both grids re-bucket).
    void Configure(glm::vec2 lo, glm::vec2 hi, int count);
    bool IsFar(const glm::vec3& q) const;
    // The k-d tree over the grid entries (same positions, same order for ties).
    void BuildTree();
    void BuildTree(int lo, int hi, int depth);
    template <class Filter>
    void SearchTree(int lo, int hi, int depth, const glm::vec3& q, float& best, int& bestSlot,
                    Filter& filter) const;
    int Append(const engine::Ref<Combatant>& ref);
    void Unlink(int slot);
    void MakeVolatile(int slot);

    std::vector<Slot> slots_;
    std::vector<int> volatile_;    // slots read live this epoch
    std::vector<int> deadInGrid_;  // removed slots still in the grid until the next refresh
    std::unordered_map<uint64_t, int> slotOf_;  // handle -> live slot
    struct TreeItem {
        glm::vec3 p;
        int slot;
    };
    struct Box {
        glm::vec2 min, max;
    };
    engine::SpatialGrid grid_;
    std::vector<TreeItem> tree_;
    std::vector<Box> boxes_;               // of internal nodes, at their middle slot
    glm::vec2 lo_{0.0f}, hi_{0.0f};        // spread of the grid entries at the last refresh
    glm::vec2 cfgLo_{0.0f}, cfgHi_{0.0f};  // configured bounds
    float cell_ = 1.0f;
    int cfgCount_ = 0;
    std::vector<glm::vec3> scratch_;
    int head_ = -1, tail_ = -1, live_ = 0;
    bool stale_ = true;
    bool built_ = false;
    int rebuilds_ = 0;
};

// Queries against the current TroopManager's two registries, each mirrored by a CombatantIndex.
struct CombatQueries {
    // The nearest targetable entity of teamToFind (what TroopManager::GetClosestEntity returns);
    // a hint (the asker's previous answer) makes the search cheaper, never different.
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

// Private to engine/physics/*.cpp: the Box2D side of PhysicsSystem, shared by its source files.
// No header may include this one (scripts/check-layering rejects it), so Box2D stays out of
// everything the game sees.
//
// Sections: per-collider and per-body records; conversions and small helpers; contact pairs and
// queued messages; PhysicsSystem::Impl. The members of Impl are defined by concern:
//   physics_system.cpp   the system: construction, frame, layer matrix, diagnostics
//   physics_contacts.cpp Box2D contact callbacks, pair book-keeping, message delivery
//   physics_sync.cpp     bodies and owners, transforms and velocities in and out of Box2D
//   physics_shapes.cpp   fixtures built from collider settings, collision filters
//   physics_queries.cpp  overlap and ray queries, and the Physics2D front
//   physics_grid.cpp     our broad phase (a loose grid of every collider) and trigger contacts
//   physics_access.cpp   the bridge the collider and rigidbody components call
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_access.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace detail {

// ---- records ----------------------------------------------------------------------------------

struct BodyNode;
struct ColliderNode;

// One cell of Impl's grid (an open-addressing table with linear probing: a cell goes when its
// last collider leaves, so the table stays as small as the cells in use and only a full table
// allocates). Its colliders are linked through their entries; the occupied cells are listed
// too, so a query over a wide area visits only those.
struct GridCell {
    uint64_t key = 0;
    int32_t head = -1;  // in Impl::gridEntries
    int32_t x = 0, y = 0;
    int32_t occupiedSlot = -1;
    bool used = false;
};

// A collider in a cell, side by side with the others in one array: a query tests the boxes
// there and only reaches into a record for a box that meets.
struct GridEntry {
    b2AABB box;
    ColliderNode* node = nullptr;
    int32_t next = -1, prev = -1;  // in the same cell
    int32_t cell = -1;             // in Impl::cellTable
};

// Box2D state of one enabled collider. Every step reads the first cache line of each (the
// records lie all over the heap), so what it reads comes first.
struct alignas(64) ColliderNode {
    Collider2D* collider = nullptr;
    BodyNode* body = nullptr;
    // Inputs of the fixtures as last built, to notice changes.
    glm::vec2 scale{1.0f};
    glm::vec2 relPos{0.0f};
    glm::vec2 offset{0.0f};
    float relAngle = 0.0f;
    float radius = 0.0f;
    int layer = -1;
    uint32_t filterEpoch = 0;
    uint32_t id = 0;  // new for every enable, so a re-enabled collider starts its contacts over
    bool trigger = false;
    bool ownerDirty = true;  // which body it belongs to must be worked out again
    bool shapeDirty = true;  // fixtures must be built from scratch
    bool inGrid = false;
    // Second line and on: shapes other than circles, the grid, the trigger pass.
    glm::vec2 size{0.0f};
    float edgeRadius = 0.0f;
    std::vector<glm::vec2> points;
    std::vector<b2Fixture*> fixtures;
    size_t slot = 0;  // index in Impl::colliders
    size_t ancestorSig = 0;
    bool warnedLayer = false;
    bool warnedShape = false;
    // Its place in Impl's grid: the tight box around its fixtures as last placed.
    b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    bool gridDirty = false;  // waits in Impl::gridDirty for its box to be worked out again
    bool large = false;      // too big for a cell: in the grid's list of large colliders
    uint64_t cell = 0;
    int32_t gridEntry = -1;  // in Impl::gridEntries
    uint32_t cellSlot = 0;   // index in the large list
    // Something its trigger pairs depend on changed since they were last worked out (its box,
    // shapes, layer, body, or an ignored pair): it waits in Impl::touched, and this is
    // Impl::touchRound. Changes to its body (pose, type, simulated) mark the body instead.
    uint32_t touchedIn = 0;
    int32_t triggerSlot = -1;  // in Impl::gridTriggers
};

// One Box2D body: a rigidbody's, or the own body of a collider without one. What a step reads
// and writes of a body that did not change fills its first two cache lines.
struct alignas(64) BodyNode {
    Rigidbody2D* rb = nullptr;
    Transform* transform = nullptr;
    b2Body* body = nullptr;
    // Transform's world pose as last read or written; compared raw to skip the angle maths.
    glm::vec3 syncedPos{0.0f};
    glm::quat syncedRot{1.0f, 0.0f, 0.0f, 0.0f};
    // The type as Box2D would pair it (trigger-only bodies count as dynamic, so their triggers
    // meet everything); the body itself is only enabled in Box2D when it has solid work there.
    b2BodyType desiredType = b2_staticBody;
    Rigidbody2D::BodyType rbType = Rigidbody2D::BodyType::Static;
    bool dirty = true;  // colliders came or went: type and mass need a look
    // The type its colliders and rigidbody call for, as last worked out: it only changes when
    // colliders come, go or are rebuilt (all of which set `dirty`) or the rigidbody's type is
    // switched, so a step does not walk every body's fixtures to find it again.
    bool typeKnown = false;
    bool simulated = true;       // the rigidbody's `simulated` as of the last sync
    bool triggerOnly = false;    // all its shapes are triggers: we move it, Box2D does not
    b2Vec2 stepPos{0.0f, 0.0f};  // body pose right before the step
    float stepAngle = 0.0f;
    // Pose when its colliders last went into the grid (all at once), with boxes widened by
    // Impl::kGridSlack: until it moves farther or turns, the grid needs no update.
    b2Vec2 gridPos{0.0f, 0.0f};
    float gridAngle = 0.0f;
    // Moved, or its type or `simulated` changed, since trigger pairs were last worked out: it
    // waits in Impl::touchedBodies, and this is Impl::touchRound.
    uint32_t touchedIn = 0;
    int32_t rigidSlot = -1;  // in Impl::rigidBodies, for a rigidbody's body
    bool gridPlaced = false;
    bool hasSolid = false;        // at least one non-trigger shape
    bool refreshProxies = false;  // shapes changed in place: broad-phase boxes are stale
    std::vector<ColliderNode*> colliders;
    size_t slot = 0;
};

// ---- helpers ----------------------------------------------------------------------------------

inline constexpr float kMinExtent = 1e-4f;

// The live physics system with this id on this thread; null once it is gone (or for id 0).
PhysicsSystem* SystemById(uint32_t id);

inline b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
inline glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

inline float ZAngle(const glm::quat& q) {
    glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(r.y, r.x);
}

inline void ReadPose(const Transform& t, b2Vec2& pos, float& angle) {
    glm::vec3 p = t.position();
    pos.Set(p.x, p.y);
    angle = ZAngle(t.rotation());
}

inline bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool Finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

inline ColliderNode* NodeOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderNode*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

inline int32_t CellOf(float v, float cell) {
    float c = std::floor(v / cell);
    return static_cast<int32_t>(std::clamp(c, -1e9f, 1e9f));
}
inline uint64_t CellKey(int32_t x, int32_t y) {
    return uint64_t(uint32_t(x)) << 32 | uint32_t(y);
}
inline bool BoxesMeet(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
           a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}
// Boxes are widened by this before an exact test, which accepts shapes a hair apart (Box2D's
// overlap test tolerates 10 epsilon of distance).
inline constexpr float kGridMargin = 1e-3f;

inline b2AABB Widened(const b2AABB& b, float by) {
    b2AABB w;
    w.lowerBound = b.lowerBound - b2Vec2(by, by);
    w.upperBound = b.upperBound + b2Vec2(by, by);
    return w;
}

// Where a key's search starts in an open-addressing table of mask + 1 slots. Both halves of
// the key (x and y) must reach the low bits: a plain multiply leaves them to y alone, and then
// a row of cells shares one home and every miss walks the whole row.
inline size_t CellHome(uint64_t key, size_t mask) {
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 29;
    return size_t(h) & mask;
}

inline int QueryLayer(const Collider2D& c) {
    int l = c.gameObject().layer;
    return l >= 0 && l < Layers::kCount ? l : Layers::kDefault;
}

// ---- pairs and messages -----------------------------------------------------------------------

enum class ContactMode { Normal, Silent, Stale };

enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

struct PairState {
    uint32_t idA = 0, idB = 0;
    Ref<Collider2D> a, b;
    int count = 0;  // touching Box2D contacts between the two (several for edge chains)
    bool trigger = false;
    bool stale = false;  // lost its contacts to a rebuild; exits after the step unless renewed
};

struct PendingEvent {
    EventKind kind;
    uint32_t idA, idB;
    Ref<Collider2D> a, b;
    glm::vec2 normal{0.0f};  // from A to B
    glm::vec2 velA{0.0f}, velB{0.0f};
    int pointCount = 0;
    std::array<glm::vec2, 2> points{};
};

// A trigger pair touching as of the last step: ids of the earlier and the later registered
// collider (their records may since have gone to another collider: compare the ids).
struct TriggerPair {
    uint64_t key = 0;  // lo id << 32 | hi id
    ColliderNode* lo = nullptr;
    ColliderNode* hi = nullptr;
};

struct IgnoreKey {
    uint64_t lo, hi;
    bool operator==(const IgnoreKey&) const = default;
};
struct IgnoreKeyHash {
    size_t operator()(const IgnoreKey& k) const {
        return std::hash<uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
    }
};
inline IgnoreKey MakeIgnoreKey(const Collider2D& a, const Collider2D& b) {
    uint64_t x = a.creationOrder(), y = b.creationOrder();
    return x < y ? IgnoreKey{x, y} : IgnoreKey{y, x};
}

}  // namespace detail

// ---- PhysicsSystem::Impl ----------------------------------------------------------------------

struct PhysicsSystem::Impl final : b2ContactListener, b2ContactFilter {
    using BodyNode = detail::BodyNode;
    using ColliderNode = detail::ColliderNode;
    using ContactMode = detail::ContactMode;
    using EventKind = detail::EventKind;
    using PairState = detail::PairState;
    using PendingEvent = detail::PendingEvent;
    using IgnoreKey = detail::IgnoreKey;
    using TriggerPair = detail::TriggerPair;

    explicit Impl(PhysicsSystem* s);
    ~Impl() override;

    PhysicsSystem* self;
    ContactMode mode = ContactMode::Normal;
    std::vector<std::unique_ptr<ColliderNode>> colliders;  // registration order; null = gone
    std::vector<std::unique_ptr<BodyNode>> bodies;
    std::vector<BodyNode*> rigidBodies;  // those of rigidbodies, in no particular order
    bool newRigidbodies = false;         // one may be waiting for its Box2D body
    bool holes = false;
    bool pending = true;  // something registered or changed owner since the last sync
    bool inDelivery = false;
    uint32_t nextNodeId = 1;
    uint64_t syncedHierarchyEpoch = 0;  // HierarchyEpoch() at the last full sync
    std::unordered_map<uint64_t, PairState> pairs;
    std::vector<uint64_t> staleKeys;
    std::vector<PendingEvent> events;
    std::vector<PendingEvent> delivering;
    std::unordered_set<IgnoreKey, detail::IgnoreKeyHash> ignored;
    std::array<uint16_t, Layers::kCount> masks{};
    uint32_t filterEpoch = 1;
    std::vector<Collider2D*> scratch;
    std::vector<Collider2D*> registerScratch;
    // Records of colliders and bodies that went away, kept with their lists' memory for the
    // next ones: pooled objects switch their colliders on and off all through a match.
    std::vector<std::unique_ptr<ColliderNode>> spareColliders;
    std::vector<std::unique_ptr<BodyNode>> spareBodies;
    std::unique_ptr<ColliderNode> TakeColliderNode();
    void ReleaseColliderNode(size_t slot);
    std::vector<b2Vec2> edgeScratch;

    // Our broad phase, for queries and trigger pairs: every collider with fixtures, by the cell
    // of its box's centre (a loose grid: a cell's colliders reach at most kGridReach beyond
    // it); colliders larger than that sit in `largeColliders`.
    static constexpr float kGridCell = 2.0f;
    static constexpr float kGridReach = 1.0f;
    static constexpr float kGridSlack = 0.1f;
    std::vector<detail::GridCell> cellTable;  // size a power of two (or empty)
    std::vector<detail::GridEntry> gridEntries;
    size_t cellsUsed = 0;
    std::vector<int32_t> occupiedCells;
    int32_t FindCell(uint64_t key) const {
        if (cellTable.empty()) return -1;
        const size_t mask = cellTable.size() - 1;
        for (size_t i = detail::CellHome(key, mask);; i = (i + 1) & mask) {
            if (!cellTable[i].used) return -1;
            if (cellTable[i].key == key) return int32_t(i);
        }
    }
    int32_t MakeCell(uint64_t key, int32_t x, int32_t y);
    void EraseCell(size_t slot);
    size_t FreeSlotFor(uint64_t key) const {
        const size_t mask = cellTable.size() - 1;
        size_t i = detail::CellHome(key, mask);
        while (cellTable[i].used)
            i = (i + 1) & mask;
        return i;
    }
    std::vector<ColliderNode*> largeColliders;
    std::vector<b2AABB> largeBoxes;  // theirs, side by side, for a query's first pass
    std::vector<ColliderNode*> gridDirty;
    std::vector<TriggerPair> triggerPairs;  // sorted by key
    std::vector<TriggerPair> nextTriggerPairs;
    std::vector<TriggerPair> foundTriggerPairs;
    // Colliders and bodies whose trigger pairs must be looked for again; every other pair
    // stands as it was.
    // A new round starts after each trigger update, which unmarks them all at once.
    std::vector<ColliderNode*> touched;
    std::vector<BodyNode*> touchedBodies;
    uint32_t touchRound = 1;
    void Touch(ColliderNode* n) {
        if (n->touchedIn == touchRound) return;
        n->touchedIn = touchRound;
        touched.push_back(n);
    }
    void TouchBody(BodyNode* b) {
        if (b->touchedIn == touchRound) return;
        b->touchedIn = touchRound;
        touchedBodies.push_back(b);
    }
    bool Touched(const ColliderNode* n) const {
        return n->touchedIn == touchRound || (n->body && n->body->touchedIn == touchRound);
    }
    // Every trigger in the grid, in no particular order.
    std::vector<ColliderNode*> gridTriggers;
    void ListTrigger(ColliderNode* n, bool listed) {
        if ((n->triggerSlot >= 0) == listed) return;
        if (listed) {
            n->triggerSlot = int32_t(gridTriggers.size());
            gridTriggers.push_back(n);
            return;
        }
        ColliderNode* last = gridTriggers.back();
        gridTriggers[size_t(n->triggerSlot)] = last;
        last->triggerSlot = n->triggerSlot;
        gridTriggers.pop_back();
        n->triggerSlot = -1;
    }
    int solidDynamic = 0;  // simulated dynamic bodies with solid shapes, as of the last full sync
    int boxBodies = 0;     // bodies enabled in Box2D, as of the last full sync
    void MarkDirty(ColliderNode* n) {
        if (n->gridDirty) return;
        n->gridDirty = true;
        gridDirty.push_back(n);
    }
    // Its colliders go into the grid again (a shape changed).
    void Replace(BodyNode* b) {
        b->gridPlaced = false;
        for (ColliderNode* n : b->colliders)
            MarkDirty(n);
    }
    // Its pose changed: its colliders go into the grid again unless their widened boxes still
    // hold them.
    void MarkMoved(BodyNode* b) {
        TouchBody(b);
        const b2Vec2 p = b->body->GetPosition();
        if (b->gridPlaced && b->body->GetAngle() == b->gridAngle &&
            std::abs(p.x - b->gridPos.x) <= kGridSlack &&
            std::abs(p.y - b->gridPos.y) <= kGridSlack)
            return;
        Replace(b);
    }
    void GridRemove(ColliderNode* n);
    void GridPlace(ColliderNode* n);
    void RefreshGrid();
    void ClearGrid();
    // Calls f(node) for every collider in the grid whose box overlaps q.
    template <typename F>
    void GridQuery(const b2AABB& q, F&& f);
    // About how many cells and boxes GridQuery(q) looks at.
    size_t GridQueryCost(const b2AABB& q) const;
    // Trigger pairs as they stand before the step, turned into enter and exit messages.
    void UpdateTriggers();
    // Whether trigger t and o touch (t: the trigger side; the earlier registered of two).
    bool TriggerTouches(const ColliderNode* t, const ColliderNode* o) const;
    // Queues the pair of n and o when it touches (either may be the trigger).
    void FoundIfTouching(ColliderNode* n, ColliderNode* o);
    void ClearTouched();
    bool LayersMeet(const ColliderNode* a, const ColliderNode* b) const {
        return (masks[a->layer] >> b->layer) & 1u;
    }
    bool Ignored(const Collider2D& a, const Collider2D& b) const {
        return a.ignoreCount_ > 0 && b.ignoreCount_ > 0 &&
               ignored.contains(detail::MakeIgnoreKey(a, b));
    }

    std::unique_ptr<b2World> world;  // last member: goes first, while the rest still exists

    struct ModeScope {
        Impl& impl;
        ContactMode saved;
        ModeScope(Impl& i, ContactMode m) : impl(i), saved(i.mode) { i.mode = m; }
        ~ModeScope() { impl.mode = saved; }
    };

    // Box2D callbacks: only book-keeping, never game code.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    void Sync(bool full, float stepDt);
    void Compact();
    // A Box2D world set up as the system wants it.
    void NewWorld();
    // Once no collider or body is left: a new world, so what Box2D hands out (proxy ids, the
    // order of its contact lists) no longer remembers what was there before. A scene built
    // next then plays the same whatever the run did earlier.
    void RenewIfEmpty();
    void ResolveOwner(ColliderNode* n);
    void DetachCollider(ColliderNode* n, ContactMode m);
    BodyNode* NewBody(Rigidbody2D* rb, Transform* t);
    void KillBody(BodyNode* b);
    void EnsureBody(BodyNode* b);
    void UpdateCollider(ColliderNode* n);
    void BuildShapes(ColliderNode* n, bool rebuild, int layer);
    void SyncBody(BodyNode* b, bool full, float stepDt);
    b2BodyType DesiredType(BodyNode* b) const;
    b2Filter FilterFor(int layer) const;
    int EffectiveLayer(ColliderNode* n);
    Rigidbody2D* FindRigidbody(const Collider2D& c) const;
    void WriteBack();
    void ResolveStale();
    void Deliver();
    void DeliverOne(const PendingEvent& e);
    bool Live(const Collider2D* c, uint32_t id) const;
    void SendSide(const PendingEvent& e, bool sideA);
    void Queue(EventKind kind, const PairState& p, b2Contact* contact);

    bool Accept(const ColliderNode* n, int mask) const {
        const Collider2D& c = *n->collider;
        return LayerMask::Contains(mask, detail::QueryLayer(c)) && !c.gameObject().IsDestroyed();
    }
    int OverlapPoint(glm::vec2 p, int mask, std::vector<Collider2D*>& out);
    int OverlapCircle(glm::vec2 center, float radius, int mask, std::vector<Collider2D*>& out);
    RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 dir, float distance, int mask);
    void PrepareQuery() {
        Sync(self->autoSyncTransforms, 0.0f);
        if (!gridDirty.empty()) RefreshGrid();
    }
};

template <typename F>
void PhysicsSystem::Impl::GridQuery(const b2AABB& q, F&& f) {
    for (size_t i = 0; i < largeBoxes.size(); ++i)
        if (detail::BoxesMeet(largeBoxes[i], q)) f(largeColliders[i]);
    using detail::CellOf;
    const int64_t x0 = CellOf(q.lowerBound.x - kGridReach, kGridCell);
    const int64_t x1 = CellOf(q.upperBound.x + kGridReach, kGridCell);
    const int64_t y0 = CellOf(q.lowerBound.y - kGridReach, kGridCell);
    const int64_t y1 = CellOf(q.upperBound.y + kGridReach, kGridCell);
    auto scan = [&](const detail::GridCell& c) {
        for (int32_t k = c.head; k >= 0;) {
            const detail::GridEntry& e = gridEntries[size_t(k)];
            k = e.next;
            if (detail::BoxesMeet(e.box, q)) f(e.node);
        }
    };
    // A hash lookup costs about what a few checks of listed cells do.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > int64_t(occupiedCells.size()) / 4 + 4) {
        for (size_t i = 0; i < occupiedCells.size(); ++i) {
            const detail::GridCell& c = cellTable[size_t(occupiedCells[i])];
            if (c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1) scan(c);
        }
        return;
    }
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            if (int32_t c = FindCell(detail::CellKey(int32_t(x), int32_t(y))); c >= 0)
                scan(cellTable[size_t(c)]);
}

}  // namespace engine

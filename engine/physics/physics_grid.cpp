// Our broad phase and the trigger contacts it finds. Box2D only sees bodies with solid work to
// do (see SyncBody), so queries and trigger pairs go through a grid of every collider instead
// of Box2D's tree: colliders that game code teleports every step are not re-inserted anywhere.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

uint64_t TriggerKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

// Still the collider it was when the pair began, and still in the simulation.
bool SameAndSimulated(const ColliderNode* n, uint32_t id) {
    return n->collider && n->id == id && n->body && n->body->simulated;
}

// Two circles farther apart (or deeper in) than any rounding could blur are answered without
// Box2D's distance routine, which gives the same answer there; the rest go through it.
enum class Clear { No, Yes, Unsure };
Clear CirclesClearly(const b2Shape* a, const b2Shape* b, const b2Transform& xa,
                     const b2Transform& xb) {
    if (a->m_type != b2Shape::e_circle || b->m_type != b2Shape::e_circle) return Clear::Unsure;
    const b2Vec2 ca = b2Mul(xa, static_cast<const b2CircleShape*>(a)->m_p);
    const b2Vec2 cb = b2Mul(xb, static_cast<const b2CircleShape*>(b)->m_p);
    const float reach = a->m_radius + b->m_radius;
    const float big =
        std::max({std::abs(ca.x), std::abs(ca.y), std::abs(cb.x), std::abs(cb.y), std::abs(reach)});
    const float margin = 1e-3f * (1.0f + big);
    const float d2 = b2DistanceSquared(ca, cb);
    if (!std::isfinite(d2) || !std::isfinite(margin)) return Clear::Unsure;
    if (d2 > (reach + margin) * (reach + margin)) return Clear::No;
    if (reach > margin && d2 < (reach - margin) * (reach - margin)) return Clear::Yes;
    return Clear::Unsure;
}

bool ShapesOverlap(const ColliderNode* a, const ColliderNode* b) {
    const b2Transform& xa = a->body->body->GetTransform();
    const b2Transform& xb = b->body->body->GetTransform();
    for (b2Fixture* fa : a->fixtures) {
        for (b2Fixture* fb : b->fixtures) {
            const b2Shape* sa = fa->GetShape();
            const b2Shape* sb = fb->GetShape();
            switch (CirclesClearly(sa, sb, xa, xb)) {
                case Clear::No:
                    continue;
                case Clear::Yes:
                    return true;
                case Clear::Unsure:
                    if (b2TestOverlap(sa, 0, sb, 0, xa, xb)) return true;
            }
        }
    }
    return false;
}

}  // namespace

// ---- the grid ---------------------------------------------------------------------------------

int32_t PhysicsSystem::Impl::MakeCell(uint64_t key, int32_t x, int32_t y) {
    if ((cellsUsed + 1) * 2 > cellTable.size()) {
        // Full enough: a table twice the size, the cells moved over, their indices renewed.
        std::vector<GridCell> old = std::move(cellTable);
        cellTable.assign(std::max<size_t>(256, old.size() * 2), GridCell{});
        for (const GridCell& c : old) {
            if (!c.used) continue;
            const size_t i = FreeSlotFor(c.key);
            cellTable[i] = c;
            for (int32_t k = c.head; k >= 0; k = gridEntries[size_t(k)].next)
                gridEntries[size_t(k)].cell = int32_t(i);
            if (c.occupiedSlot >= 0) occupiedCells[size_t(c.occupiedSlot)] = int32_t(i);
        }
    }
    const size_t i = FreeSlotFor(key);
    GridCell& c = cellTable[i];
    c.used = true;
    c.key = key;
    c.x = x;
    c.y = y;
    ++cellsUsed;
    return int32_t(i);
}

void PhysicsSystem::Impl::EraseCell(size_t slot) {
    // Later cells of the probe run that could live in the freed slot move up into it, so every
    // search still finds its cell before the first free slot.
    const size_t mask = cellTable.size() - 1;
    size_t hole = slot;
    for (size_t j = (slot + 1) & mask; cellTable[j].used; j = (j + 1) & mask) {
        const size_t home = CellHome(cellTable[j].key, mask);
        // Stays unless its home lies cyclically outside (hole, j].
        if (((j - home) & mask) < ((j - hole) & mask)) continue;
        GridCell& c = cellTable[hole];
        c = cellTable[j];
        for (int32_t k = c.head; k >= 0; k = gridEntries[size_t(k)].next)
            gridEntries[size_t(k)].cell = int32_t(hole);
        if (c.occupiedSlot >= 0) occupiedCells[size_t(c.occupiedSlot)] = int32_t(hole);
        hole = j;
    }
    cellTable[hole] = GridCell{};
    --cellsUsed;
}

void PhysicsSystem::Impl::GridRemove(ColliderNode* n) {
    if (!n->inGrid) return;
    n->inGrid = false;
    Touch(n);
    ListTrigger(n, false);
    if (n->large) {
        ColliderNode* last = largeColliders.back();
        largeColliders[n->cellSlot] = last;
        largeBoxes[n->cellSlot] = largeBoxes.back();
        last->cellSlot = n->cellSlot;
        largeColliders.pop_back();
        largeBoxes.pop_back();
        return;
    }
    const int32_t k = n->gridEntry;
    n->gridEntry = -1;
    {
        const GridEntry e = gridEntries[size_t(k)];
        GridCell& cell = cellTable[size_t(e.cell)];
        if (e.prev >= 0)
            gridEntries[size_t(e.prev)].next = e.next;
        else
            cell.head = e.next;
        if (e.next >= 0) gridEntries[size_t(e.next)].prev = e.prev;
        if (cell.head < 0) {
            const int32_t moved = occupiedCells.back();
            occupiedCells[size_t(cell.occupiedSlot)] = moved;
            cellTable[size_t(moved)].occupiedSlot = cell.occupiedSlot;
            occupiedCells.pop_back();
            cell.occupiedSlot = -1;
            EraseCell(size_t(e.cell));
        }
    }
    // The last entry fills the gap.
    const size_t last = gridEntries.size() - 1;
    if (size_t(k) != last) {
        const GridEntry& m = gridEntries[size_t(k)] = gridEntries[last];
        m.node->gridEntry = k;
        if (m.prev >= 0)
            gridEntries[size_t(m.prev)].next = k;
        else
            cellTable[size_t(m.cell)].head = k;
        if (m.next >= 0) gridEntries[size_t(m.next)].prev = k;
    }
    gridEntries.pop_back();
}

void PhysicsSystem::Impl::GridPlace(ColliderNode* n) {
    Touch(n);  // a new box, and maybe new shapes
    const b2Transform& xf = n->body->body->GetTransform();
    b2AABB box;
    bool any = false;
    for (b2Fixture* f : n->fixtures) {
        b2AABB one;
        f->GetShape()->ComputeAABB(&one, xf, 0);
        if (any) {
            box.Combine(one);
        } else {
            box = one;
            any = true;
        }
    }
    // Widened by the slack its body may move before it must be placed again (MarkMoved).
    box.lowerBound -= b2Vec2(kGridSlack, kGridSlack);
    box.upperBound += b2Vec2(kGridSlack, kGridSlack);
    n->box = box;
    n->body->gridPlaced = true;
    n->body->gridPos = n->body->body->GetPosition();
    n->body->gridAngle = n->body->body->GetAngle();
    const b2Vec2 half = box.GetExtents();
    const bool large = half.x > kGridReach || half.y > kGridReach;
    const b2Vec2 c = box.GetCenter();
    const int32_t cx = CellOf(c.x, kGridCell), cy = CellOf(c.y, kGridCell);
    const uint64_t cell = large ? 0 : CellKey(cx, cy);
    if (n->inGrid && n->large == large && n->cell == cell) {
        if (large)
            largeBoxes[n->cellSlot] = box;
        else
            gridEntries[size_t(n->gridEntry)].box = box;
        ListTrigger(n, n->trigger);  // it may have just become one, or stopped being one
        return;
    }
    GridRemove(n);
    ListTrigger(n, n->trigger);
    n->inGrid = true;
    n->large = large;
    n->cell = cell;
    if (large) {
        n->cellSlot = static_cast<uint32_t>(largeColliders.size());
        largeColliders.push_back(n);
        largeBoxes.push_back(box);
        return;
    }
    int32_t index = FindCell(cell);
    if (index < 0) index = MakeCell(cell, cx, cy);
    GridCell& home = cellTable[size_t(index)];
    if (home.head < 0) {
        home.occupiedSlot = static_cast<int>(occupiedCells.size());
        occupiedCells.push_back(index);
    }
    const int32_t k = int32_t(gridEntries.size());
    GridEntry e;
    e.box = box;
    e.node = n;
    e.next = home.head;
    e.cell = index;
    gridEntries.push_back(e);
    if (home.head >= 0) gridEntries[size_t(home.head)].prev = k;
    home.head = k;
    n->gridEntry = k;
}

size_t PhysicsSystem::Impl::GridQueryCost(const b2AABB& q) const {
    const int64_t w = CellOf(q.upperBound.x + kGridReach, kGridCell) -
                      CellOf(q.lowerBound.x - kGridReach, kGridCell) + 1;
    const int64_t h = CellOf(q.upperBound.y + kGridReach, kGridCell) -
                      CellOf(q.lowerBound.y - kGridReach, kGridCell) + 1;
    return largeBoxes.size() + size_t(std::min(w * h, int64_t(occupiedCells.size())));
}

void PhysicsSystem::Impl::RefreshGrid() {
    for (size_t i = 0; i < gridDirty.size(); ++i) {
        ColliderNode* n = gridDirty[i];
        if (!n->gridDirty) continue;  // a record released meanwhile
        n->gridDirty = false;
        if (!n->collider || !n->body || !n->body->body || n->fixtures.empty())
            GridRemove(n);
        else
            GridPlace(n);
    }
    gridDirty.clear();
}

void PhysicsSystem::Impl::ClearGrid() {
    for (const GridEntry& e : gridEntries) {
        e.node->inGrid = false;
        e.node->gridEntry = -1;
    }
    gridEntries.clear();
    for (GridCell& c : cellTable)
        c = GridCell{};
    cellsUsed = 0;
    for (ColliderNode* n : largeColliders)
        n->inGrid = false;
    for (ColliderNode* n : gridTriggers)
        n->triggerSlot = -1;
    gridTriggers.clear();
    largeColliders.clear();
    largeBoxes.clear();
    occupiedCells.clear();
    for (ColliderNode* n : gridDirty)
        n->gridDirty = false;
    gridDirty.clear();
}

// ---- trigger contacts -------------------------------------------------------------------------

// A pair touches when either collider is a trigger, they are on different bodies, both bodies
// are simulated, one of them would be dynamic to Box2D (trigger-only bodies are), the layer
// matrix and IgnoreCollision let them meet, and Box2D's overlap test says their shapes overlap
// where the step starts. The test always runs from the same side (the trigger, or the earlier
// registered of two), so a pair gets the same answer whichever of its colliders asks.
// Cheapest first: the records, then the bodies, the shapes, and last the components.
bool PhysicsSystem::Impl::TriggerTouches(const ColliderNode* t, const ColliderNode* o) const {
    if (!t->inGrid || !o->inGrid || !LayersMeet(t, o)) return false;
    if (!BoxesMeet(o->box, Widened(t->box, kGridMargin))) return false;
    const BodyNode* tb = t->body;
    const BodyNode* ob = o->body;
    if (tb == ob || !tb->simulated || !ob->simulated) return false;
    if (tb->desiredType != b2_dynamicBody && ob->desiredType != b2_dynamicBody) return false;
    return ShapesOverlap(t, o) && !Ignored(*t->collider, *o->collider);
}

void PhysicsSystem::Impl::ClearTouched() {
    touched.clear();
    touchedBodies.clear();
    if (++touchRound == 0) {
        // Wrapped: old marks could match a round again, so they all go.
        for (const auto& n : colliders)
            if (n) n->touchedIn = 0;
        for (const auto& n : spareColliders)
            n->touchedIn = 0;
        for (const auto& b : bodies)
            if (b) b->touchedIn = 0;
        for (const auto& b : spareBodies)
            b->touchedIn = 0;
        touchRound = 1;
    }
}

void PhysicsSystem::Impl::FoundIfTouching(ColliderNode* n, ColliderNode* o) {
    if (!n->trigger && !o->trigger) return;
    const bool nSide = n->trigger && (!o->trigger || n->id < o->id);
    if (!(nSide ? TriggerTouches(n, o) : TriggerTouches(o, n))) return;
    const bool nFirst = n->id < o->id;
    foundTriggerPairs.push_back({TriggerKey(n->id, o->id), nFirst ? n : o, nFirst ? o : n});
}

// Only pairs with a touched side can have changed: those are looked for again, and every other
// pair of the last step stands. Messages go out in the order of the pair's earlier registered
// collider, then its later one (exits and enters mixed in that one order); the earlier
// registered side hears first.
void PhysicsSystem::Impl::UpdateTriggers() {
    RefreshGrid();
    auto byKey = [](const TriggerPair& a, const TriggerPair& b) { return a.key < b.key; };
    foundTriggerPairs.clear();
    // Queries are wider than the test itself, so nothing it would accept is missed by rounding.
    const float reach = 2.0f * kGridMargin;
    if (touched.size() + touchedBodies.size() <= gridTriggers.size()) {
        // Few changes: look around each touched collider (for triggers only, unless it is one).
        auto around = [&](ColliderNode* n) {
            if (!n->collider || !n->inGrid || !n->body->simulated) return;
            GridQuery(Widened(n->box, reach), [&](ColliderNode* o) { FoundIfTouching(n, o); });
        };
        for (ColliderNode* n : touched)
            around(n);
        for (BodyNode* b : touchedBodies)
            for (ColliderNode* n : b->colliders)
                if (n->body == b) around(n);
    } else {
        // Most of the field changed (units walking): fewer triggers than changes, so look
        // around each trigger, at everything for a touched one, at touched colliders otherwise.
        const size_t changes = touched.size() + touchedBodies.size();
        for (ColliderNode* t : gridTriggers) {
            if (!t->body->simulated) continue;
            const b2AABB q = Widened(t->box, reach);
            if (Touched(t)) {
                GridQuery(q, [&](ColliderNode* o) { FoundIfTouching(t, o); });
            } else if (GridQueryCost(q) <= changes) {
                GridQuery(q, [&](ColliderNode* o) {
                    if (Touched(o)) FoundIfTouching(t, o);
                });
            } else {
                // A wide trigger at rest (a board cell): the changes are fewer than what lies
                // under it.
                auto near = [&](ColliderNode* o) {
                    if (o->inGrid && BoxesMeet(o->box, q)) FoundIfTouching(t, o);
                };
                for (ColliderNode* o : touched)
                    if (o->touchedIn == touchRound) near(o);
                for (BodyNode* b : touchedBodies)
                    for (ColliderNode* o : b->colliders)
                        if (o->body == b) near(o);
            }
        }
    }
    // Both sides of a pair may have been touched and found it.
    std::sort(foundTriggerPairs.begin(), foundTriggerPairs.end(), byKey);
    foundTriggerPairs.erase(
        std::unique(foundTriggerPairs.begin(), foundTriggerPairs.end(),
                    [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
        foundTriggerPairs.end());

    // The rest of the last step's pairs stand: nothing they depend on changed.
    nextTriggerPairs.clear();
    size_t f = 0;
    for (const TriggerPair& p : triggerPairs) {
        if (Touched(p.lo) || Touched(p.hi)) continue;
        while (f < foundTriggerPairs.size() && foundTriggerPairs[f].key < p.key)
            nextTriggerPairs.push_back(foundTriggerPairs[f++]);
        nextTriggerPairs.push_back(p);
    }
    nextTriggerPairs.insert(nextTriggerPairs.end(), foundTriggerPairs.begin() + ptrdiff_t(f),
                            foundTriggerPairs.end());

    auto queue = [&](EventKind kind, const TriggerPair& p) {
        PendingEvent e;
        e.kind = kind;
        e.idA = p.lo->id;
        e.idB = p.hi->id;
        e.a = p.lo->collider;
        e.b = p.hi->collider;
        events.push_back(e);
    };
    auto ended = [&](const TriggerPair& p) {
        // A side disabled or taken out of the simulation meanwhile ends it without a word.
        const uint32_t lo = uint32_t(p.key >> 32), hi = uint32_t(p.key);
        if (SameAndSimulated(p.lo, lo) && SameAndSimulated(p.hi, hi))
            queue(EventKind::TriggerExit, p);
    };
    size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < nextTriggerPairs.size()) {
        if (j == nextTriggerPairs.size() ||
            (i < triggerPairs.size() && triggerPairs[i].key < nextTriggerPairs[j].key)) {
            ended(triggerPairs[i++]);
        } else if (i == triggerPairs.size() || nextTriggerPairs[j].key < triggerPairs[i].key) {
            queue(EventKind::TriggerEnter, nextTriggerPairs[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    triggerPairs.swap(nextTriggerPairs);
    ClearTouched();
}

}  // namespace engine

// Contacts: Box2D's begin and end callbacks for solid pairs kept as pairs of colliders, turned
// into queued enter and exit messages, and delivered (with the trigger messages of
// physics_grid.cpp) to components after the step.
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

// The smaller id goes in the high half, so both argument orders give one key: ids 7 and 3 give 3
// << 32 | 7 either way. Box2D may report a pair in either fixture order, and both must find the
// same entry in `pairs`.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

}  // namespace

// ---- contact book-keeping ---------------------------------------------------------------------

void PhysicsSystem::Impl::Queue(EventKind kind, const PairState& p, b2Contact* contact) {
    // Ids are stored beside the references because delivery happens later, and Live() compares
    // them to spot a collider registered again since.
    PendingEvent e;
    e.kind = kind;
    e.idA = p.idA;
    e.idB = p.idB;
    e.a = p.a;
    e.b = p.b;
    if (contact && kind == EventKind::CollisionEnter) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int count = std::min(contact->GetManifold()->pointCount, 2);
        // The manifold is in Box2D's fixture order, which may be the reverse of the pair's.
        bool flipped = NodeOf(contact->GetFixtureA())->id != p.idA;
        // Box2D's normal points from its fixture A to B; after the flip it points from the pair's
        // a to its b, which SendSide relies on.
        e.normal = flipped ? -ToGlm(wm.normal) : ToGlm(wm.normal);
        e.pointCount = count;
        for (int i = 0; i < count; ++i)
            e.points[i] = ToGlm(wm.points[i]);
        // Without manifold points there is no contact position to sample, so both velocities are
        // taken at the position of fixture A's body.
        b2Vec2 at = count > 0 ? wm.points[0] : contact->GetFixtureA()->GetBody()->GetPosition();
        b2Body* ba = contact->GetFixtureA()->GetBody();
        b2Body* bb = contact->GetFixtureB()->GetBody();
        glm::vec2 va = ToGlm(ba->GetLinearVelocityFromWorldPoint(at));
        glm::vec2 vb = ToGlm(bb->GetLinearVelocityFromWorldPoint(at));
        e.velA = flipped ? vb : va;
        e.velB = flipped ? va : vb;
    }
    events.push_back(e);
}

// Counts touching fixture contacts per collider pair, and only the step from 0 to 1 can queue a
// message. A collider with two fixtures resting on another raises the count to 2 but enters once.
void PhysicsSystem::Impl::BeginContact(b2Contact* contact) {
    ColliderNode* na = NodeOf(contact->GetFixtureA());
    ColliderNode* nb = NodeOf(contact->GetFixtureB());
    bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    auto [it, inserted] = pairs.try_emplace(PairKey(na->id, nb->id));
    PairState& p = it->second;
    if (inserted) {
        p.idA = na->id;
        p.idB = nb->id;
        p.a = na->collider;
        p.b = nb->collider;
    }
    if (++p.count != 1) return;
    if (p.stale) {
        p.stale = false;
        if (p.trigger == trigger) return;  // the same contact, carried across a rebuild
        // The pair came back as the other kind, so the old kind is closed first and handlers see a
        // matching exit before the new enter.
        Queue(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p, nullptr);
    }
    p.trigger = trigger;
    Queue(trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p, contact);
}

// Only the last fixture contact ends the pair: a count going 2 to 1 does nothing, 1 to 0 acts by
// the current mode. Silent drops the pair without a message, while Stale keeps it so that
// BeginContact can resume it or ResolveStale can end it.
void PhysicsSystem::Impl::EndContact(b2Contact* contact) {
    ColliderNode* na = NodeOf(contact->GetFixtureA());
    ColliderNode* nb = NodeOf(contact->GetFixtureB());
    uint64_t key = PairKey(na->id, nb->id);
    auto it = pairs.find(key);
    if (it == pairs.end()) return;
    PairState& p = it->second;
    if (--p.count > 0) return;
    switch (mode) {
        case ContactMode::Normal:
            Queue(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p, nullptr);
            pairs.erase(it);
            break;
        case ContactMode::Silent:
            pairs.erase(it);
            break;
        case ContactMode::Stale:
            if (!p.stale) {
                p.stale = true;
                staleKeys.push_back(key);
            }
            p.count = 0;
            break;
    }
}

bool PhysicsSystem::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Trigger pairs are ours (UpdateTriggers); Box2D keeps the solid ones.
    if (a->IsSensor() || b->IsSensor()) return false;
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    return !Ignored(*NodeOf(a)->collider, *NodeOf(b)->collider);
}

// Ends the stale pairs that no new contact has taken up again. A key may be listed twice if its
// pair went stale, resumed and went stale again; the lookup and the checks make the second visit
// harmless.
void PhysicsSystem::Impl::ResolveStale() {
    for (uint64_t key : staleKeys) {
        auto it = pairs.find(key);
        if (it == pairs.end() || !it->second.stale || it->second.count > 0) continue;
        // Must come before the erase, since the message is copied out of the entry.
        Queue(it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, it->second,
              nullptr);
        pairs.erase(it);
    }
    staleKeys.clear();
}

// ---- delivery ---------------------------------------------------------------------------------

bool PhysicsSystem::Impl::Live(const Collider2D* c, uint32_t id) const {
    // Registering again gives a collider a new id, so a message queued before it was disabled and
    // enabled again is dropped.
    return c && c->node_ && c->node_->id == id && c->isActiveAndEnabled() &&
           !c->gameObject().IsDestroyed();
}

void PhysicsSystem::Impl::Deliver() {
    if (events.empty() || inDelivery) return;  // a handler stepping physics gets no recursion
    inDelivery = true;
    // After the swap, messages queued by handlers collect in `events` for a later Deliver, and the
    // list being walked stays unchanged.
    delivering.swap(events);
    for (size_t i = 0; i < delivering.size(); ++i)
        DeliverOne(delivering[i]);
    delivering.clear();
    inDelivery = false;
}

void PhysicsSystem::Impl::DeliverOne(const PendingEvent& e) {
    SendSide(e, true);
    SendSide(e, false);
}

void PhysicsSystem::Impl::SendSide(const PendingEvent& e, bool sideA) {
    const Ref<Collider2D>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider2D>& otherRef = sideA ? e.b : e.a;
    const uint32_t selfId = sideA ? e.idA : e.idB;
    const uint32_t otherId = sideA ? e.idB : e.idA;
    Collider2D* me = nullptr;
    Collider2D* other = nullptr;
    // Checked again before every handler: the previous one may have ended either side.
    auto valid = [&] {
        me = selfRef.Get();
        other = otherRef.Get();
        return Live(me, selfId) && Live(other, otherId);
    };
    if (!valid()) return;
    // A collider on a child object reports to its own object and to its rigidbody's. When both are
    // the same object the second target stays empty, so no component hears twice.
    std::array<Ref<GameObject>, 2> targets{&me->gameObject(), nullptr};
    if (Rigidbody2D* rb = me->attachedRigidbody(); rb && &rb->gameObject() != &me->gameObject())
        targets[1] = &rb->gameObject();

    for (const Ref<GameObject>& target : targets) {
        GameObject* go = target.Get();
        if (!go) continue;
        const size_t count = go->components().size();  // components added meanwhile wait
        for (size_t i = 0; i < count; ++i) {
            if (!valid()) return;
            go = target.Get();
            // An earlier handler may have removed components or destroyed the target, so the index
            // is checked against the present size.
            if (!go || i >= go->components().size()) break;
            Component* comp = go->components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            switch (e.kind) {
                case EventKind::TriggerEnter:
                    comp->OnTriggerEnter2D(*other);
                    break;
                case EventKind::TriggerExit:
                    comp->OnTriggerExit2D(*other);
                    break;
                case EventKind::CollisionEnter:
                case EventKind::CollisionExit: {
                    Collision2D col;
                    col.collider = other;
                    col.otherCollider = me;
                    col.rigidbody = other->attachedRigidbody();
                    col.otherRigidbody = me->attachedRigidbody();
                    col.gameObject = &other->gameObject();
                    col.transform = &other->transform();
                    if (e.kind == EventKind::CollisionEnter) {
                        // The receiver gets a normal pointing from the other collider towards
                        // itself, and its own velocity minus the other's. If A moves at (3, 0)
                        // into a resting B with e.normal (1, 0), A gets normal (-1, 0) and
                        // velocity (3, 0), and B gets (1, 0) and (-3, 0).
                        col.normal = sideA ? -e.normal : e.normal;
                        col.relativeVelocity = sideA ? e.velA - e.velB : e.velB - e.velA;
                        col.contactCount = e.pointCount;
                        col.points = e.points;
                        comp->OnCollisionEnter2D(col);
                    } else {
                        // Exits carry only who was involved; normal, points and velocity keep
                        // their defaults.
                        comp->OnCollisionExit2D(col);
                    }
                    break;
                }
            }
        }
    }
}

}  // namespace engine

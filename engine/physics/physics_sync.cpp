// Sync: which body each collider belongs to, body types and masses, game transforms and
// velocities pushed into Box2D before the step, and the simulated poses written back after it.
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

size_t AncestorSig(const Transform& t) {
    size_t h = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        h = h * 1000003u ^ reinterpret_cast<uintptr_t>(p);
    return h;
}

}  // namespace

// ---- bodies and owners ------------------------------------------------------------------------

namespace {

// Closes the gaps keeping the order; only records after the first gap learn a new slot.
template <typename T>
void CloseGaps(std::vector<std::unique_ptr<T>>& v) {
    size_t to = 0;
    while (to < v.size() && v[to])
        ++to;
    for (size_t from = to; from < v.size(); ++from) {
        if (!v[from]) continue;
        v[from]->slot = to;
        v[to++] = std::move(v[from]);
    }
    v.resize(to);
}

}  // namespace

void PhysicsSystem::Impl::Compact() {
    if (!holes) return;
    holes = false;
    CloseGaps(colliders);
    CloseGaps(bodies);
}

Rigidbody2D* PhysicsSystem::Impl::FindRigidbody(const Collider2D& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->node_ && rb->systemId_ == self->id()) return rb;
    }
    return nullptr;
}

std::unique_ptr<ColliderNode> PhysicsSystem::Impl::TakeColliderNode() {
    if (spareColliders.empty()) return std::make_unique<ColliderNode>();
    std::unique_ptr<ColliderNode> n = std::move(spareColliders.back());
    spareColliders.pop_back();
    std::vector<b2Fixture*> fixtures = std::move(n->fixtures);
    std::vector<glm::vec2> points = std::move(n->points);
    fixtures.clear();
    points.clear();
    const uint32_t touchedIn = n->touchedIn;  // it may still wait in Impl::touched
    *n = ColliderNode{};
    n->fixtures = std::move(fixtures);
    n->points = std::move(points);
    n->touchedIn = touchedIn;
    return n;
}

void PhysicsSystem::Impl::ReleaseColliderNode(size_t slot) {
    if (colliders[slot]) {
        GridRemove(colliders[slot].get());
        colliders[slot]->gridDirty = false;
        colliders[slot]->collider = nullptr;
        colliders[slot]->body = nullptr;
        spareColliders.push_back(std::move(colliders[slot]));
    }
}

BodyNode* PhysicsSystem::Impl::NewBody(Rigidbody2D* rb, Transform* t) {
    std::unique_ptr<BodyNode> b;
    if (spareBodies.empty()) {
        b = std::make_unique<BodyNode>();
    } else {
        b = std::move(spareBodies.back());
        spareBodies.pop_back();
        std::vector<ColliderNode*> list = std::move(b->colliders);
        list.clear();
        const uint32_t touchedIn = b->touchedIn;  // it may still wait in Impl::touchedBodies
        *b = BodyNode{};
        b->colliders = std::move(list);
        b->touchedIn = touchedIn;
    }
    b->rb = rb;
    b->transform = t;
    b->slot = bodies.size();
    if (rb) {
        b->rigidSlot = int32_t(rigidBodies.size());
        rigidBodies.push_back(b.get());
        newRigidbodies = true;
    }
    BodyNode* raw = b.get();
    bodies.push_back(std::move(b));
    return raw;
}

void PhysicsSystem::Impl::KillBody(BodyNode* b) {
    if (b->rigidSlot >= 0) {
        BodyNode* last = rigidBodies.back();
        rigidBodies[size_t(b->rigidSlot)] = last;
        last->rigidSlot = b->rigidSlot;
        rigidBodies.pop_back();
        b->rigidSlot = -1;
    }
    if (b->body) world->DestroyBody(b->body);
    b->body = nullptr;
    b->rb = nullptr;
    b->transform = nullptr;
    if (bodies[b->slot]) spareBodies.push_back(std::move(bodies[b->slot]));
    holes = true;
}

void PhysicsSystem::Impl::EnsureBody(BodyNode* b) {
    if (b->body) return;
    b2BodyDef def;
    def.type = b2_staticBody;  // the real type is chosen once the fixtures exist
    ReadPose(*b->transform, def.position, def.angle);
    if (!Finite(def.position) || !std::isfinite(def.angle)) {
        def.position.SetZero();  // SyncBody complains about it
        def.angle = 0.0f;
    }
    def.allowSleep = false;
    def.enabled = false;  // SyncBody enables what Box2D has to simulate
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->body = world->CreateBody(&def);
    b->syncedPos = b->transform->position();
    b->syncedRot = b->transform->rotation();
    b->dirty = true;
}

void PhysicsSystem::Impl::DetachCollider(ColliderNode* n, ContactMode m) {
    BodyNode* b = n->body;
    if (!b) return;
    ModeScope scope(*this, m);
    if (!b->rb) {
        KillBody(b);  // a collider's own body goes with it
    } else {
        if (b->body)
            for (b2Fixture* f : n->fixtures)
                b->body->DestroyFixture(f);
        std::erase(b->colliders, n);
        b->dirty = true;
    }
    n->fixtures.clear();
    n->body = nullptr;
    n->shapeDirty = true;
    GridRemove(n);
}

void PhysicsSystem::Impl::ResolveOwner(ColliderNode* n) {
    Collider2D& c = *n->collider;
    Rigidbody2D* rb = FindRigidbody(c);
    n->ownerDirty = false;
    n->ancestorSig = AncestorSig(c.transform());
    BodyNode* want = rb ? rb->node_ : nullptr;
    if (n->body) {
        if (want ? n->body == want : n->body->rb == nullptr) return;
        DetachCollider(n, ContactMode::Stale);  // contacts carry over to the new body
    }
    BodyNode* b = want ? want : NewBody(nullptr, &c.transform());
    EnsureBody(b);
    b->colliders.push_back(n);
    b->dirty = true;
    n->body = b;
    n->shapeDirty = true;
}

// ---- before the step --------------------------------------------------------------------------

b2BodyType PhysicsSystem::Impl::DesiredType(BodyNode* b) const {
    bool anySensor = false, anySolid = false;
    for (const ColliderNode* n : b->colliders) {
        if (n->fixtures.empty()) continue;
        (n->trigger ? anySensor : anySolid) = true;
    }
    // Trigger-only bodies pair as dynamic ones, so they meet static and kinematic bodies too.
    // Sensors take no collision response, so their motion is all ours: see SyncBody.
    b->triggerOnly = anySensor && !anySolid;
    b->hasSolid = anySolid;
    using T = Rigidbody2D::BodyType;
    if (b->triggerOnly || (b->rb && b->rb->bodyType == T::Dynamic)) return b2_dynamicBody;
    if (b->rb && b->rb->bodyType == T::Kinematic) return b2_kinematicBody;
    return b2_staticBody;
}

void PhysicsSystem::Impl::SyncBody(BodyNode* b, bool full, float stepDt) {
    if (!full && !b->dirty) return;
    EnsureBody(b);
    b2Body* body = b->body;
    Rigidbody2D* rb = b->rb;
    const bool wasDirty = b->dirty;
    b->dirty = false;

    const Rigidbody2D::BodyType rbType = rb ? rb->bodyType : Rigidbody2D::BodyType::Static;
    if (wasDirty || !b->typeKnown || rbType != b->rbType) {
        const b2BodyType was = b->desiredType;
        b->desiredType = DesiredType(b);
        b->rbType = rbType;
        b->typeKnown = true;
        if (b->desiredType != was) TouchBody(b);
    }
    const b2BodyType type = b->desiredType;
    // Both drop the body's contacts; the proxy refresh lets Box2D find them again at the start
    // of the next step, so ongoing pairs carry over instead of exiting.
    if (body->GetType() != type) {
        ModeScope scope(*this, ContactMode::Stale);
        body->SetType(type);
        b->refreshProxies = true;
    }
    // Box2D gets what it alone can do: solid shapes that may collide (every solid body while a
    // solid dynamic one exists) and bodies it moves. Triggers and everything else are ours
    // (physics_grid.cpp); a body Box2D does not see costs it nothing when game code moves it.
    const bool simulated = rb ? rb->simulated : true;
    if (simulated != b->simulated) {
        b->simulated = simulated;
        TouchBody(b);
    }
    const bool inBox = b->simulated && !b->triggerOnly &&
                       (type != b2_staticBody || (b->hasSolid && solidDynamic > 0));
    if (body->IsEnabled() != inBox) {
        // Taken out of the simulation: its contacts end silently. Otherwise those it had (with
        // a body that just stopped being dynamic) carry over as stale and exit after the step.
        ModeScope scope(*this, b->simulated ? ContactMode::Stale : ContactMode::Silent);
        body->SetEnabled(inBox);
        b->refreshProxies = inBox;
    }
    bool moved = false;
    if (type == b2_dynamicBody) {
        float mass = rb && rb->mass > 0.0f ? rb->mass : 1.0f;
        if (body->GetMass() != mass) {
            b2MassData md;
            md.mass = mass;
            md.center.SetZero();
            md.I = 0.0f;
            body->SetMassData(&md);
        }
    }

    if (rb && rb->bodyType == Rigidbody2D::BodyType::Static && stepDt > 0.0f &&
        (rb->hasMovePosition_ || rb->hasMoveRotation_)) {
        // A static body does not move through the step: it is placed.
        if (rb->hasMovePosition_) {
            glm::vec3 p = b->transform->position();
            b->transform->SetPosition({rb->movePosition_.x, rb->movePosition_.y, p.z});
        }
        if (rb->hasMoveRotation_)
            b->transform->SetRotation(
                glm::angleAxis(glm::radians(rb->moveRotation_), glm::vec3(0, 0, 1)));
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }

    if (full) {
        glm::vec3 wp = b->transform->position();
        glm::quat wr = b->transform->rotation();
        if (wp != b->syncedPos || wr != b->syncedRot) {
            b->syncedPos = wp;
            b->syncedRot = wr;
            float angle = ZAngle(wr);
            if (Finite(glm::vec2(wp)) && std::isfinite(angle)) {
                body->SetTransform({wp.x, wp.y}, angle);  // moved by game code: teleport
                b->refreshProxies = false;
                moved = true;
            } else {
                Log::Error("Physics", "object \"" + b->transform->gameObject().name +
                                          "\": position or rotation is not a finite number; "
                                          "its body stays where it was");
            }
        }
    }
    if (b->refreshProxies) {
        body->SetTransform(body->GetPosition(), body->GetAngle());
        b->refreshProxies = false;
    }

    if (stepDt > 0.0f) {
        // Where the step starts: WriteBack compares against it, so moves made below count.
        b->stepPos = body->GetPosition();
        b->stepAngle = body->GetAngle();
        if (type != b2_staticBody) {
            b2Vec2 v(0.0f, 0.0f);
            float w = 0.0f;
            if (rb && rb->bodyType != Rigidbody2D::BodyType::Static) {
                v = ToB2(rb->velocity);
                w = glm::radians(rb->angularVelocity);
                if (rb->hasMovePosition_) {
                    b2Vec2 delta = ToB2(rb->movePosition_) - body->GetPosition();
                    if (!b->triggerOnly && type == b2_dynamicBody &&
                        delta.LengthSquared() > b2_maxTranslationSquared) {
                        // Farther than Box2D lets a body travel in one step: a teleport.
                        body->SetTransform(ToB2(rb->movePosition_), body->GetAngle());
                        delta.SetZero();
                        moved = true;
                    }
                    v = (1.0f / stepDt) * delta;
                }
                if (rb->hasMoveRotation_) {
                    float d = glm::radians(rb->moveRotation_) - body->GetAngle();
                    d = std::remainder(d, 2.0f * b2_pi);
                    w = d / stepDt;
                }
            }
            if (!Finite(v) || !std::isfinite(w)) {
                Log::Error("Physics", "object \"" + b->transform->gameObject().name +
                                          "\": velocity is not a finite number; stopped");
                v.SetZero();
                w = 0.0f;
                if (rb) rb->Stop();
            }
            if (b->triggerOnly) {
                // Placed where its motion takes it before the step: its broad-phase box stays
                // tight (Box2D fattens a moving box by four steps of travel) and its contacts
                // update in this very step instead of the next.
                if (v.x != 0.0f || v.y != 0.0f || w != 0.0f) {
                    body->SetTransform(body->GetPosition() + stepDt * v,
                                       body->GetAngle() + stepDt * w);
                    moved = true;
                }
                v.SetZero();
                w = 0.0f;
            }
            body->SetLinearVelocity(v);
            body->SetAngularVelocity(w);
        }
    }
    if (moved) MarkMoved(b);
}

void PhysicsSystem::Impl::Sync(bool full, float stepDt) {
    if (!full && !pending) return;
    pending = false;
    Compact();
    if (newRigidbodies) {
        newRigidbodies = false;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (BodyNode* b = bodies[i].get(); b && b->rb) EnsureBody(b);
    }
    // Ancestors change only with a parent change, which moves the hierarchy epoch: while it
    // stands still no collider can have changed owner, and the walk up every chain is skipped.
    const uint64_t epoch = HierarchyEpoch();
    const bool hierarchyMoved = epoch != syncedHierarchyEpoch;
    if (full) syncedHierarchyEpoch = epoch;
    const size_t colliderCount = colliders.size();
    for (size_t i = 0; i < colliderCount; ++i) {
        // Records, components and transforms lie all over the heap: ask for the next ones
        // early, a few at a time, so their loads overlap instead of each waiting its turn.
        if (i + 8 < colliderCount) Prefetch(colliders[i + 8].get(), 2);
        if (i + 4 < colliderCount)
            if (const ColliderNode* m = colliders[i + 4].get(); m && m->collider) {
                Prefetch(m->collider, 2);
                Prefetch(m->body, 1);
            }
        if (i + 2 < colliderCount)
            if (const ColliderNode* m = colliders[i + 2].get(); m && m->collider)
                Prefetch(&m->collider->transform(), 2);
        ColliderNode* n = colliders[i].get();
        if (!n) continue;
        if (full && hierarchyMoved && !n->ownerDirty &&
            AncestorSig(n->collider->transform()) != n->ancestorSig)
            n->ownerDirty = true;
        if (n->ownerDirty || !n->body) ResolveOwner(n);
        if (full || n->shapeDirty) UpdateCollider(n);
    }
    if (full) {
        // Whether static solids must be in Box2D depends on every body: count first.
        solidDynamic = 0;
        for (BodyNode* b : rigidBodies) {  // a collider's own body is never dynamic and solid
            if (b->dirty || !b->typeKnown || b->rb->bodyType != b->rbType) DesiredType(b);
            solidDynamic += b->rb->simulated && b->hasSolid && !b->triggerOnly &&
                            b->rb->bodyType == Rigidbody2D::BodyType::Dynamic;
        }
        boxBodies = 0;
    }
    const size_t bodyCount = bodies.size();
    for (size_t i = 0; i < bodyCount; ++i) {
        if (i + 8 < bodyCount) Prefetch(bodies[i + 8].get(), 2);
        if (i + 4 < bodyCount)
            if (const BodyNode* m = bodies[i + 4].get(); m && m->body) {
                Prefetch(m->transform, 2);
                Prefetch(m->body, 2);
            }
        if (BodyNode* b = bodies[i].get()) {
            SyncBody(b, full, stepDt);
            if (full) boxBodies += b->body->IsEnabled();
        }
    }
    RefreshGrid();
}

// ---- after the step ---------------------------------------------------------------------------

void PhysicsSystem::Impl::WriteBack() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyNode* b = bodies[i].get();
        if (!b || !b->body || !b->simulated) continue;
        b2Body* body = b->body;
        if (body->GetType() == b2_staticBody) continue;
        const bool placed =
            b->triggerOnly || (b->rb && b->rb->bodyType != Rigidbody2D::BodyType::Dynamic);
        if (Rigidbody2D* rb = b->rb;
            rb && placed && (rb->hasMovePosition_ || rb->hasMoveRotation_)) {
            // Box2D caps a step's travel (b2_maxTranslation); a kinematic move lands exactly.
            body->SetTransform(
                rb->hasMovePosition_ ? ToB2(rb->movePosition_) : body->GetPosition(),
                rb->hasMoveRotation_ ? glm::radians(rb->moveRotation_) : body->GetAngle());
            MarkMoved(b);
        }
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        bool moved = p != b->stepPos;
        bool turned = a != b->stepAngle;
        if (moved || turned) {
            Transform& t = *b->transform;
            if (moved) {
                float z = t.position().z;
                t.SetPosition({p.x, p.y, z});
            }
            if (turned) t.SetRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
            b->syncedPos = t.position();
            b->syncedRot = t.rotation();
            MarkMoved(b);
        }
        if (Rigidbody2D* rb = b->rb) {
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                body->SetLinearVelocity(ToB2(rb->velocity));
                body->SetAngularVelocity(glm::radians(rb->angularVelocity));
            } else if (rb->bodyType == Rigidbody2D::BodyType::Dynamic && !b->triggerOnly) {
                rb->velocity = ToGlm(body->GetLinearVelocity());
                rb->angularVelocity = glm::degrees(body->GetAngularVelocity());
            }
        }
    }
    RefreshGrid();
}

}  // namespace engine

#include "engine/physics/physics_system.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_access.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace detail {

struct BodyNode;

// Box2D state of one enabled collider.
struct ColliderNode {
    Collider2D* collider = nullptr;
    uint32_t id = 0;  // new for every enable, so a re-enabled collider starts its contacts over
    size_t slot = 0;  // index in Impl::colliders
    BodyNode* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    bool ownerDirty = true;  // which body it belongs to must be worked out again
    bool shapeDirty = true;  // fixtures must be built from scratch
    size_t ancestorSig = 0;
    // Inputs of the fixtures as last built, to notice changes.
    glm::vec2 scale{1.0f};
    glm::vec2 relPos{0.0f};
    float relAngle = 0.0f;
    glm::vec2 offset{0.0f};
    float radius = 0.0f;
    glm::vec2 size{0.0f};
    float edgeRadius = 0.0f;
    std::vector<glm::vec2> points;
    bool trigger = false;
    int layer = -1;
    uint32_t filterEpoch = 0;
    uint32_t queryStamp = 0;
    bool warnedLayer = false;
    bool warnedShape = false;
};

// One Box2D body: a rigidbody's, or the own body of a collider without one.
struct BodyNode {
    Rigidbody2D* rb = nullptr;
    Transform* transform = nullptr;
    size_t slot = 0;
    b2Body* body = nullptr;
    std::vector<ColliderNode*> colliders;
    bool dirty = true;            // colliders came or went: type and mass need a look
    bool refreshProxies = false;  // shapes changed in place: broad-phase boxes are stale
    bool triggerOnly = false;     // all its shapes are triggers: we move it, Box2D does not
    // Transform's world pose as last read or written; compared raw to skip the angle maths.
    glm::vec3 syncedPos{0.0f};
    glm::quat syncedRot{1.0f, 0.0f, 0.0f, 0.0f};
    b2Vec2 stepPos{0.0f, 0.0f};  // body pose right before the step
    float stepAngle = 0.0f;
};

}  // namespace detail

using detail::BodyNode;
using detail::ColliderNode;
using detail::PhysicsAccess;

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kPoseTolerance = 1e-5f;
constexpr float kMaxRayLength = 1e5f;

// The physics systems alive on this thread, so a component can tell whether its system is gone.
thread_local std::vector<PhysicsSystem*> gSystems;
thread_local uint32_t gNextSystemId = 0;

PhysicsSystem* SystemById(uint32_t id) {
    if (id == 0) return nullptr;
    for (auto* s : gSystems)
        if (s->id() == id) return s;
    return nullptr;
}

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

glm::vec2 Rotate(float angle, glm::vec2 v) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float ZAngle(const glm::quat& q) {
    glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(r.y, r.x);
}

void ReadPose(const Transform& t, b2Vec2& pos, float& angle) {
    glm::vec3 p = t.position();
    pos.Set(p.x, p.y);
    angle = ZAngle(t.rotation());
}

size_t AncestorSig(const Transform& t) {
    size_t h = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        h = h * 1000003u ^ reinterpret_cast<uintptr_t>(p);
    return h;
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Near(glm::vec2 a, glm::vec2 b) {
    return std::abs(a.x - b.x) <= kPoseTolerance && std::abs(a.y - b.y) <= kPoseTolerance;
}

ColliderNode* NodeOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderNode*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

int QueryLayer(const Collider2D& c) {
    int l = c.gameObject().layer;
    return l >= 0 && l < Layers::kCount ? l : Layers::kDefault;
}

void SortByCreation(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->creationOrder() < b->creationOrder();
    });
}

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

struct IgnoreKey {
    uint64_t lo, hi;
    bool operator==(const IgnoreKey&) const = default;
};
struct IgnoreKeyHash {
    size_t operator()(const IgnoreKey& k) const {
        return std::hash<uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
    }
};
IgnoreKey MakeIgnoreKey(const Collider2D& a, const Collider2D& b) {
    uint64_t x = a.creationOrder(), y = b.creationOrder();
    return x < y ? IgnoreKey{x, y} : IgnoreKey{y, x};
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

}  // namespace

struct PhysicsSystem::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(PhysicsSystem* s);
    ~Impl() override;

    PhysicsSystem* self;
    ContactMode mode = ContactMode::Normal;
    std::vector<std::unique_ptr<ColliderNode>> colliders;  // registration order; null = gone
    std::vector<std::unique_ptr<BodyNode>> bodies;
    bool holes = false;
    bool pending = true;  // something registered or changed owner since the last sync
    bool inDelivery = false;
    uint32_t nextNodeId = 1;
    std::unordered_map<uint64_t, PairState> pairs;
    std::vector<uint64_t> staleKeys;
    std::vector<PendingEvent> events;
    std::vector<PendingEvent> delivering;
    std::unordered_set<IgnoreKey, IgnoreKeyHash> ignored;
    std::array<uint16_t, Layers::kCount> masks{};
    uint32_t filterEpoch = 1;
    uint32_t queryStamp = 0;
    std::vector<Collider2D*> scratch;
    std::vector<b2Vec2> edgeScratch;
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
        return LayerMask::Contains(mask, QueryLayer(c)) && !c.gameObject().IsDestroyed();
    }
    int OverlapPoint(glm::vec2 p, int mask, std::vector<Collider2D*>& out);
    int OverlapCircle(glm::vec2 center, float radius, int mask, std::vector<Collider2D*>& out);
    RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 dir, float distance, int mask);
    void PrepareQuery() { Sync(self->autoSyncTransforms, 0.0f); }
};

PhysicsSystem::Impl::Impl(PhysicsSystem* s) : self(s) {
    world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetContactListener(this);
    world->SetContactFilter(this);
    // Sleeping bodies stop updating their contacts, and bodies moved by transforms must not.
    world->SetAllowSleeping(false);
    // Discrete collision, as our speeds stay far below a shape's size per step; the TOI pass
    // walks every contact each step.
    world->SetContinuousPhysics(false);
    colliders.reserve(256);
    bodies.reserve(256);
    events.reserve(256);
    delivering.reserve(256);
}

PhysicsSystem::Impl::~Impl() {
    // Components outlive their system here (a scene kept past its runtime): unhook them.
    for (auto& n : colliders)
        if (n) n->collider->node_ = nullptr;
    for (auto& b : bodies)
        if (b && b->rb) b->rb->node_ = nullptr;
}

// ---- contact book-keeping ---------------------------------------------------------------------

void PhysicsSystem::Impl::Queue(EventKind kind, const PairState& p, b2Contact* contact) {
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
        e.normal = flipped ? -ToGlm(wm.normal) : ToGlm(wm.normal);
        e.pointCount = count;
        for (int i = 0; i < count; ++i)
            e.points[i] = ToGlm(wm.points[i]);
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
        Queue(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p, nullptr);
    }
    p.trigger = trigger;
    Queue(trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p, contact);
}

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
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    if (ignored.empty()) return true;
    return !ignored.contains(MakeIgnoreKey(*NodeOf(a)->collider, *NodeOf(b)->collider));
}

void PhysicsSystem::Impl::ResolveStale() {
    for (uint64_t key : staleKeys) {
        auto it = pairs.find(key);
        if (it == pairs.end() || !it->second.stale || it->second.count > 0) continue;
        Queue(it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, it->second,
              nullptr);
        pairs.erase(it);
    }
    staleKeys.clear();
}

// ---- delivery ---------------------------------------------------------------------------------

bool PhysicsSystem::Impl::Live(const Collider2D* c, uint32_t id) const {
    return c && c->node_ && c->node_->id == id && c->isActiveAndEnabled() &&
           !c->gameObject().IsDestroyed();
}

void PhysicsSystem::Impl::Deliver() {
    if (events.empty() || inDelivery) return;  // a handler stepping physics gets no recursion
    inDelivery = true;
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
                        col.normal = sideA ? -e.normal : e.normal;
                        col.relativeVelocity = sideA ? e.velA - e.velB : e.velB - e.velA;
                        col.contactCount = e.pointCount;
                        col.points = e.points;
                        comp->OnCollisionEnter2D(col);
                    } else {
                        comp->OnCollisionExit2D(col);
                    }
                    break;
                }
            }
        }
    }
}

// ---- sync -------------------------------------------------------------------------------------

void PhysicsSystem::Impl::Compact() {
    if (!holes) return;
    holes = false;
    std::erase_if(colliders, [](const std::unique_ptr<ColliderNode>& n) { return !n; });
    std::erase_if(bodies, [](const std::unique_ptr<BodyNode>& b) { return !b; });
    for (size_t i = 0; i < colliders.size(); ++i)
        colliders[i]->slot = i;
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->slot = i;
}

Rigidbody2D* PhysicsSystem::Impl::FindRigidbody(const Collider2D& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->node_ && rb->systemId_ == self->id()) return rb;
    }
    return nullptr;
}

BodyNode* PhysicsSystem::Impl::NewBody(Rigidbody2D* rb, Transform* t) {
    auto b = std::make_unique<BodyNode>();
    b->rb = rb;
    b->transform = t;
    b->slot = bodies.size();
    BodyNode* raw = b.get();
    bodies.push_back(std::move(b));
    return raw;
}

void PhysicsSystem::Impl::KillBody(BodyNode* b) {
    if (b->body) world->DestroyBody(b->body);
    b->body = nullptr;
    bodies[b->slot].reset();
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
    def.enabled = b->rb ? b->rb->simulated : true;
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

int PhysicsSystem::Impl::EffectiveLayer(ColliderNode* n) {
    const GameObject& go = n->collider->gameObject();
    int l = go.layer;
    if (l >= 0 && l < Layers::kCount) return l;
    if (!n->warnedLayer) {
        n->warnedLayer = true;
        Log::Warn("Physics", "object \"" + go.name + "\": layer " + std::to_string(l) +
                                 " is outside 0.." + std::to_string(Layers::kCount - 1) +
                                 "; treated as Default");
    }
    return Layers::kDefault;
}

b2Filter PhysicsSystem::Impl::FilterFor(int layer) const {
    b2Filter f;
    f.categoryBits = uint16_t(1u << layer);
    f.maskBits = masks[layer];
    f.groupIndex = 0;
    return f;
}

void PhysicsSystem::Impl::UpdateCollider(ColliderNode* n) {
    BodyNode* b = n->body;
    if (!b || !b->body) return;
    Collider2D& c = *n->collider;
    Transform& t = c.transform();
    glm::vec3 ls = t.lossyScale();
    glm::vec2 scale(ls.x, ls.y);
    glm::vec2 relPos(0.0f);
    float relAngle = 0.0f;
    if (&t != b->transform) {
        b2Vec2 cp, bp;
        float ca, ba;
        ReadPose(t, cp, ca);
        ReadPose(*b->transform, bp, ba);
        relPos = Rotate(-ba, ToGlm(cp) - ToGlm(bp));
        relAngle = ca - ba;
    }
    bool rebuild = n->shapeDirty || c.isTrigger != n->trigger;
    bool reshape = rebuild || scale != n->scale || c.offset != n->offset ||
                   !Near(relPos, n->relPos) || std::abs(relAngle - n->relAngle) > kPoseTolerance;
    switch (c.shape()) {
        case Collider2D::Shape::Circle: {
            float r = static_cast<CircleCollider2D&>(c).radius;
            reshape |= r != n->radius;
            n->radius = r;
            break;
        }
        case Collider2D::Shape::Box: {
            glm::vec2 s = static_cast<BoxCollider2D&>(c).size;
            reshape |= s != n->size;
            n->size = s;
            break;
        }
        case Collider2D::Shape::Edge: {
            auto& e = static_cast<EdgeCollider2D&>(c);
            if (e.edgeRadius != n->edgeRadius || e.points != n->points) {
                reshape = true;
                n->edgeRadius = e.edgeRadius;
                n->points = e.points;
            }
            break;
        }
    }
    int layer = EffectiveLayer(n);
    if (reshape) {
        n->scale = scale;
        n->offset = c.offset;
        n->relPos = relPos;
        n->relAngle = relAngle;
        n->trigger = c.isTrigger;
        BuildShapes(n, rebuild, layer);
    }
    if (layer != n->layer || n->filterEpoch != filterEpoch) {
        n->layer = layer;
        n->filterEpoch = filterEpoch;
        b2Filter filter = FilterFor(layer);
        for (b2Fixture* f : n->fixtures)
            f->SetFilterData(filter);
        b->refreshProxies = true;  // so pairs the old filter refused are looked for again
    }
    n->shapeDirty = false;
}

void PhysicsSystem::Impl::BuildShapes(ColliderNode* n, bool rebuild, int layer) {
    BodyNode* b = n->body;
    Collider2D& c = *n->collider;
    const float maxScale = std::max(std::abs(n->scale.x), std::abs(n->scale.y));
    auto place = [&](glm::vec2 local) { return n->relPos + Rotate(n->relAngle, local * n->scale); };

    b2CircleShape circle;
    b2PolygonShape box;
    std::vector<b2EdgeShape> edges;
    switch (c.shape()) {
        case Collider2D::Shape::Circle:
            circle.m_radius = std::abs(n->radius) * maxScale;
            circle.m_p = ToB2(place(n->offset));
            break;
        case Collider2D::Shape::Box: {
            float hx = std::max(std::abs(n->size.x * n->scale.x) * 0.5f, kMinExtent);
            float hy = std::max(std::abs(n->size.y * n->scale.y) * 0.5f, kMinExtent);
            box.SetAsBox(hx, hy, ToB2(place(n->offset)), n->relAngle);
            break;
        }
        case Collider2D::Shape::Edge: {
            edgeScratch.clear();
            for (glm::vec2 p : n->points) {
                b2Vec2 v = ToB2(place(p + n->offset));
                // Box2D needs segments longer than its slop.
                if (!edgeScratch.empty() &&
                    b2DistanceSquared(v, edgeScratch.back()) <= b2_linearSlop * b2_linearSlop)
                    continue;
                edgeScratch.push_back(v);
            }
            float radius = n->edgeRadius > 0.0f ? n->edgeRadius * maxScale : b2_polygonRadius;
            for (size_t i = 1; i < edgeScratch.size(); ++i) {
                b2EdgeShape e;
                e.SetTwoSided(edgeScratch[i - 1], edgeScratch[i]);
                e.m_radius = radius;
                edges.push_back(e);
            }
            if (edges.empty() && !n->warnedShape) {
                n->warnedShape = true;
                Log::Warn("Physics", "EdgeCollider2D on \"" + c.gameObject().name +
                                         "\": fewer than two distinct points; no shape");
            }
            break;
        }
    }
    bool finite = true;
    switch (c.shape()) {
        case Collider2D::Shape::Circle:
            finite = std::isfinite(circle.m_radius) && Finite(circle.m_p);
            break;
        case Collider2D::Shape::Box:
            for (int i = 0; i < box.m_count; ++i)
                finite = finite && Finite(box.m_vertices[i]);
            break;
        case Collider2D::Shape::Edge:
            for (const b2Vec2& v : edgeScratch)
                finite = finite && Finite(v);
            finite = finite && std::isfinite(maxScale);
            break;
    }
    if (!finite) {
        if (!n->warnedShape) {
            n->warnedShape = true;
            Log::Error("Physics", "collider on \"" + c.gameObject().name +
                                      "\": size, offset or scale is not a finite number; no shape");
        }
        edges.clear();
        rebuild = true;
    }
    const size_t wanted = !finite                                ? 0
                          : c.shape() == Collider2D::Shape::Edge ? edges.size()
                                                                 : size_t(1);
    auto shapeAt = [&](size_t i) -> const b2Shape* {
        switch (c.shape()) {
            case Collider2D::Shape::Circle:
                return &circle;
            case Collider2D::Shape::Box:
                return &box;
            default:
                return &edges[i];
        }
    };

    if (!rebuild && wanted == n->fixtures.size()) {
        // Same fixtures, new geometry: keeps Box2D's contacts (and our pairs) as they are.
        for (size_t i = 0; i < wanted; ++i) {
            b2Shape* dst = n->fixtures[i]->GetShape();
            switch (c.shape()) {
                case Collider2D::Shape::Circle:
                    *static_cast<b2CircleShape*>(dst) = circle;
                    break;
                case Collider2D::Shape::Box:
                    *static_cast<b2PolygonShape*>(dst) = box;
                    break;
                case Collider2D::Shape::Edge:
                    *static_cast<b2EdgeShape*>(dst) = edges[i];
                    break;
            }
        }
        b->refreshProxies = true;
        return;
    }

    ModeScope scope(*this, ContactMode::Stale);
    for (b2Fixture* f : n->fixtures)
        b->body->DestroyFixture(f);
    n->fixtures.clear();
    b2FixtureDef def;
    def.density = 0.0f;  // mass comes from the rigidbody
    def.friction = 0.4f;
    def.restitution = 0.0f;
    def.isSensor = n->trigger;
    def.filter = FilterFor(layer);
    def.userData.pointer = reinterpret_cast<uintptr_t>(n);
    n->layer = layer;
    n->filterEpoch = filterEpoch;
    for (size_t i = 0; i < wanted; ++i) {
        def.shape = shapeAt(i);
        n->fixtures.push_back(b->body->CreateFixture(&def));
    }
    b->dirty = true;
}

b2BodyType PhysicsSystem::Impl::DesiredType(BodyNode* b) const {
    bool anySensor = false, anySolid = false;
    for (const ColliderNode* n : b->colliders) {
        if (n->fixtures.empty()) continue;
        (n->trigger ? anySensor : anySolid) = true;
    }
    // Trigger-only bodies are dynamic so they meet static and kinematic bodies too. Sensors take
    // no collision response, so their motion is all ours: see SyncBody.
    b->triggerOnly = anySensor && !anySolid;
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
    b->dirty = false;

    b2BodyType type = DesiredType(b);
    // Both drop the body's contacts; the proxy refresh lets Box2D find them again at the start
    // of the next step, so ongoing pairs carry over instead of exiting.
    if (body->GetType() != type) {
        ModeScope scope(*this, ContactMode::Stale);
        body->SetType(type);
        b->refreshProxies = true;
    }
    bool enabled = rb ? rb->simulated : true;
    if (body->IsEnabled() != enabled) {
        ModeScope scope(*this, ContactMode::Silent);
        body->SetEnabled(enabled);
        b->refreshProxies = enabled;
    }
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
                if (v.x != 0.0f || v.y != 0.0f || w != 0.0f)
                    body->SetTransform(body->GetPosition() + stepDt * v,
                                       body->GetAngle() + stepDt * w);
                v.SetZero();
                w = 0.0f;
            }
            body->SetLinearVelocity(v);
            body->SetAngularVelocity(w);
        }
    }
}

void PhysicsSystem::Impl::Sync(bool full, float stepDt) {
    if (!full && !pending) return;
    pending = false;
    Compact();
    for (size_t i = 0; i < bodies.size(); ++i)
        if (BodyNode* b = bodies[i].get(); b && b->rb) EnsureBody(b);
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderNode* n = colliders[i].get();
        if (!n) continue;
        if (full && !n->ownerDirty && AncestorSig(n->collider->transform()) != n->ancestorSig)
            n->ownerDirty = true;
        if (n->ownerDirty || !n->body) ResolveOwner(n);
        if (full || n->shapeDirty) UpdateCollider(n);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        if (BodyNode* b = bodies[i].get()) SyncBody(b, full, stepDt);
}

void PhysicsSystem::Impl::WriteBack() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyNode* b = bodies[i].get();
        if (!b || !b->body || !b->body->IsEnabled()) continue;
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
}

// ---- queries ----------------------------------------------------------------------------------

int PhysicsSystem::Impl::OverlapPoint(glm::vec2 p, int mask, std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(p)) return 0;
    PrepareQuery();
    struct Callback final : b2QueryCallback {
        Impl* impl;
        b2Vec2 point;
        int mask;
        uint32_t stamp;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            ColliderNode* n = NodeOf(f);
            if (n->queryStamp == stamp || !impl->Accept(n, mask) || !f->TestPoint(point))
                return true;
            n->queryStamp = stamp;
            out->push_back(n->collider);
            return true;
        }
    } cb;
    cb.impl = this;
    cb.point = ToB2(p);
    cb.mask = mask;
    cb.stamp = ++queryStamp;
    cb.out = &out;
    b2AABB box;
    box.lowerBound = cb.point - b2Vec2(kMinExtent, kMinExtent);
    box.upperBound = cb.point + b2Vec2(kMinExtent, kMinExtent);
    world->QueryAABB(&cb, box);
    SortByCreation(out);
    return static_cast<int>(out.size());
}

int PhysicsSystem::Impl::OverlapCircle(glm::vec2 center, float radius, int mask,
                                       std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(center)) return 0;
    PrepareQuery();
    if (!(radius >= 0.0f)) radius = 0.0f;  // also catches NaN
    radius = std::min(radius, kMaxRayLength);
    struct Callback final : b2QueryCallback {
        Impl* impl;
        b2CircleShape circle;
        b2Transform xf;
        int mask;
        uint32_t stamp;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            ColliderNode* n = NodeOf(f);
            if (n->queryStamp == stamp || !impl->Accept(n, mask)) return true;
            if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
                return true;
            n->queryStamp = stamp;
            out->push_back(n->collider);
            return true;
        }
    } cb;
    cb.impl = this;
    cb.circle.m_radius = radius;
    cb.circle.m_p.SetZero();
    cb.xf.Set(ToB2(center), 0.0f);
    cb.mask = mask;
    cb.stamp = ++queryStamp;
    cb.out = &out;
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
    box.upperBound = ToB2(center) + b2Vec2(radius, radius);
    world->QueryAABB(&cb, box);
    SortByCreation(out);
    return static_cast<int>(out.size());
}

RaycastHit2D PhysicsSystem::Impl::Raycast(glm::vec2 origin, glm::vec2 dir, float distance,
                                          int mask) {
    RaycastHit2D hit;
    if (!Finite(origin) || !Finite(dir)) return hit;
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Starting inside a collider counts as a hit at the origin (and a zero ray is only that).
    if (OverlapPoint(origin, mask, scratch) > 0) {
        hit.collider = scratch.front();
        hit.point = origin;
        hit.normal = len > 0.0f ? -dir / len : glm::vec2(0.0f);
        return hit;
    }
    if (!(len > 1e-12f) || !(distance > 0.0f)) return hit;
    glm::vec2 d = dir / len;
    float maxD = std::min(distance, kMaxRayLength);
    struct Callback final : b2RayCastCallback {
        Impl* impl;
        int mask;
        ColliderNode* best = nullptr;
        float fraction = 2.0f;
        b2Vec2 point, normal;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& nrm, float frac) override {
            ColliderNode* n = NodeOf(f);
            if (!impl->Accept(n, mask)) return -1.0f;
            if (frac < fraction || (frac == fraction && n->collider->creationOrder() <
                                                            best->collider->creationOrder())) {
                best = n;
                fraction = frac;
                point = p;
                normal = nrm;
            }
            return frac;
        }
    } cb;
    cb.impl = this;
    cb.mask = mask;
    world->RayCast(&cb, ToB2(origin), ToB2(origin + d * maxD));
    if (!cb.best) return hit;
    hit.collider = cb.best->collider;
    hit.point = ToGlm(cb.point);
    hit.normal = ToGlm(cb.normal);
    hit.distance = cb.fraction * maxD;
    hit.fraction = std::isfinite(distance) ? hit.distance / distance : 0.0f;
    return hit;
}

// ---- PhysicsSystem ----------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : id_(++gNextSystemId) {
    impl_ = std::make_unique<Impl>(this);
    ResetLayerCollisions();
    gSystems.push_back(this);
}

PhysicsSystem::~PhysicsSystem() {
    std::erase(gSystems, this);
    impl_.reset();
}

PhysicsSystem* PhysicsSystem::Get() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (auto* s = rt->GetSystem<PhysicsSystem>()) return s;
    return rt->AddSystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem& PhysicsSystem::Install(Runtime& rt) {
    if (auto* s = rt.GetSystem<PhysicsSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<PhysicsSystem>());
}

void PhysicsSystem::Tick(Runtime& rt, SystemStage stage) {
    if (stage != SystemStage::PreUpdate) return;
    Simulate(rt.time.deltaTime());
}

void PhysicsSystem::Simulate(float dt) {
    Impl& I = *impl_;
    const bool step = dt > 0.0f && std::isfinite(dt);
    I.Sync(true, step ? dt : 0.0f);
    if (step) {
        I.world->Step(dt, kVelocityIterations, kPositionIterations);
        I.WriteBack();
        I.ResolveStale();
    }
    I.Deliver();
}

void PhysicsSystem::SyncTransforms() {
    impl_->Sync(true, 0.0f);
}

void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        Log::Error("Physics", "SetLayerCollision: layer " + std::to_string(a) + " or " +
                                  std::to_string(b) + " is outside 0.." +
                                  std::to_string(Layers::kCount - 1));
        return;
    }
    auto& m = impl_->masks;
    if (collide) {
        m[a] |= uint16_t(1u << b);
        m[b] |= uint16_t(1u << a);
    } else {
        m[a] &= uint16_t(~(1u << b));
        m[b] &= uint16_t(~(1u << a));
    }
    ++impl_->filterEpoch;
}

bool PhysicsSystem::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return (impl_->masks[a] >> b) & 1u;
}

void PhysicsSystem::ResetLayerCollisions() {
    impl_->masks.fill(0xFFFF);
    const int units[] = {Layers::kPlayer, Layers::kEnemy};
    const int bullets[] = {Layers::kPlayerBullet, Layers::kEnemyBullet};
    const int board[] = {Layers::kGrid, Layers::kCard};
    SetLayerCollision(Layers::kPlayer, Layers::kPlayerBullet, false);
    SetLayerCollision(Layers::kEnemy, Layers::kEnemyBullet, false);
    for (int x : bullets)
        for (int y : bullets)
            SetLayerCollision(x, y, false);
    // Cells and cards are found by queries; they never need contacts with units or each other.
    for (int x : board) {
        for (int u : units)
            SetLayerCollision(x, u, false);
        for (int y : board)
            SetLayerCollision(x, y, false);
    }
}

int PhysicsSystem::bodyCount() const {
    return impl_->world->GetBodyCount();
}
int PhysicsSystem::contactCount() const {
    return impl_->world->GetContactCount();
}
int PhysicsSystem::touchingPairCount() const {
    return static_cast<int>(impl_->pairs.size());
}

// ---- component bridge -------------------------------------------------------------------------

namespace detail {

void PhysicsAccess::Register(Collider2D& c) {
    if (c.node_) return;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return;
    auto& I = *s->impl_;
    c.systemId_ = s->id();
    auto n = std::make_unique<ColliderNode>();
    n->collider = &c;
    n->id = I.nextNodeId++;
    n->slot = I.colliders.size();
    c.node_ = n.get();
    I.colliders.push_back(std::move(n));
    I.pending = true;
}

void PhysicsAccess::Unregister(Collider2D& c) {
    ColliderNode* n = c.node_;
    if (!n) return;
    c.node_ = nullptr;
    PhysicsSystem* s = SystemById(c.systemId_);
    if (!s) return;
    auto& I = *s->impl_;
    I.DetachCollider(n, ContactMode::Silent);
    I.colliders[n->slot].reset();
    I.holes = true;
}

void PhysicsAccess::Forget(Collider2D& c) {
    Unregister(c);
    if (c.ignoreCount_ == 0) return;
    if (PhysicsSystem* s = SystemById(c.systemId_)) {
        uint64_t me = c.creationOrder();
        std::erase_if(s->impl_->ignored,
                      [me](const IgnoreKey& k) { return k.lo == me || k.hi == me; });
    }
    c.ignoreCount_ = 0;
}

void PhysicsAccess::Register(Rigidbody2D& rb) {
    if (rb.node_) return;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return;
    auto& I = *s->impl_;
    rb.systemId_ = s->id();
    rb.node_ = I.NewBody(&rb, &rb.transform());
    // Colliders below may belong to this body from now on.
    std::vector<Collider2D*> below;
    rb.gameObject().GetComponentsInChildren<Collider2D>(below);
    for (Collider2D* c : below)
        if (c->node_ && c->systemId_ == s->id()) c->node_->ownerDirty = true;
    I.pending = true;
}

void PhysicsAccess::Unregister(Rigidbody2D& rb) {
    BodyNode* b = rb.node_;
    if (!b) return;
    rb.node_ = nullptr;
    PhysicsSystem* s = SystemById(rb.systemId_);
    if (!s) return;
    auto& I = *s->impl_;
    // Its colliders move to bodies of their own (or die with the object right after); the
    // contacts they still have carry over.
    PhysicsSystem::Impl::ModeScope scope(I, ContactMode::Stale);
    for (ColliderNode* n : b->colliders) {
        n->fixtures.clear();
        n->body = nullptr;
        n->ownerDirty = true;
        n->shapeDirty = true;
    }
    b->colliders.clear();
    I.KillBody(b);
    I.pending = true;
}

Rigidbody2D* PhysicsAccess::AttachedRigidbody(const Collider2D& c) {
    if (c.node_ && c.node_->body) return c.node_->body->rb;
    // Not synced yet: the rigidbody it is about to join.
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

Bounds2D PhysicsAccess::Bounds(const Collider2D& c) {
    Bounds2D out;
    bool any = false;
    if (c.node_ && c.node_->body && c.node_->body->body) {
        const b2Transform& xf = c.node_->body->body->GetTransform();
        for (b2Fixture* f : c.node_->fixtures) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, 0);
            glm::vec2 lo = ToGlm(box.lowerBound), hi = ToGlm(box.upperBound);
            out.min = any ? glm::min(out.min, lo) : lo;
            out.max = any ? glm::max(out.max, hi) : hi;
            any = true;
        }
    }
    if (!any) {
        glm::vec3 p = c.transform().position();
        out.min = out.max = glm::vec2(p.x, p.y);
    }
    return out;
}

bool PhysicsAccess::OverlapPoint(const Collider2D& c, glm::vec2 p) {
    if (!c.node_) return false;
    for (b2Fixture* f : c.node_->fixtures)
        if (f->TestPoint(ToB2(p))) return true;
    return false;
}

void PhysicsAccess::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return;
    auto& I = *s->impl_;
    for (Collider2D* c : {&a, &b})
        if (c->systemId_ == 0) c->systemId_ = s->id();  // so its destruction clears the pair
    IgnoreKey key = MakeIgnoreKey(a, b);
    if (ignore) {
        if (!I.ignored.insert(key).second) return;
        ++a.ignoreCount_;
        ++b.ignoreCount_;
        // Box2D re-filters a's contacts at the next step, which ends a touching pair.
        if (a.node_)
            for (b2Fixture* f : a.node_->fixtures)
                f->Refilter();
    } else {
        if (I.ignored.erase(key) == 0) return;
        --a.ignoreCount_;
        --b.ignoreCount_;
        // Box2D only pairs proxies that moved: nudge both so a still overlapping pair is found.
        for (Collider2D* c : {&a, &b}) {
            if (!c->node_ || !c->node_->body || !c->node_->body->body) continue;
            for (b2Fixture* f : c->node_->fixtures)
                f->Refilter();
            b2Body* body = c->node_->body->body;
            body->SetTransform(body->GetPosition(), body->GetAngle());
        }
    }
}

bool PhysicsAccess::BodyPose(const Rigidbody2D& rb, glm::vec2& position, float& degrees) {
    if (!rb.node_ || !rb.node_->body) return false;
    position = ToGlm(rb.node_->body->GetPosition());
    degrees = glm::degrees(rb.node_->body->GetAngle());
    return true;
}

}  // namespace detail

// ---- Physics2D --------------------------------------------------------------------------------

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
    if (auto* s = PhysicsSystem::Get()) s->SetLayerCollision(a, b, collide);
}

bool Physics2D::GetLayerCollision(int a, int b) {
    auto* s = PhysicsSystem::Get();
    return s && s->GetLayerCollision(a, b);
}

void Physics2D::SyncTransforms() {
    if (auto* s = PhysicsSystem::Get()) s->SyncTransforms();
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    PhysicsAccess::IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    auto* s = PhysicsSystem::Get();
    return s && s->impl_->ignored.contains(MakeIgnoreKey(a, b));
}

int Physics2D::OverlapCircleAll(glm::vec2 center, float radius, int layerMask,
                                std::vector<Collider2D*>& results) {
    results.clear();
    auto* s = PhysicsSystem::Get();
    return s ? s->impl_->OverlapCircle(center, radius, layerMask, results) : 0;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 center, float radius,
                                                     int layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, int layerMask) {
    auto* s = PhysicsSystem::Get();
    if (!s) return nullptr;
    auto& scratch = s->impl_->scratch;
    return s->impl_->OverlapCircle(center, radius, layerMask, scratch) > 0 ? scratch.front()
                                                                           : nullptr;
}

int Physics2D::OverlapPointAll(glm::vec2 point, int layerMask, std::vector<Collider2D*>& results) {
    results.clear();
    auto* s = PhysicsSystem::Get();
    return s ? s->impl_->OverlapPoint(point, layerMask, results) : 0;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask) {
    auto* s = PhysicsSystem::Get();
    if (!s) return nullptr;
    auto& scratch = s->impl_->scratch;
    return s->impl_->OverlapPoint(point, layerMask, scratch) > 0 ? scratch.front() : nullptr;
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                int layerMask) {
    auto* s = PhysicsSystem::Get();
    return s ? s->impl_->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

RaycastHit2D Physics2D::RaycastScreenPoint(const glm::vec3& rayOrigin, const glm::vec3& rayDir,
                                           float maxDistance, int layerMask) {
    RaycastHit2D hit;
    if (!(std::abs(rayDir.z) > 1e-6f)) return hit;  // parallel to the board (or NaN)
    float t = -rayOrigin.z / rayDir.z;
    if (!(t >= 0.0f)) return hit;  // the board is behind the ray
    float distance = t * glm::length(rayDir);
    if (maxDistance > 0.0f && distance > maxDistance) return hit;
    auto* s = PhysicsSystem::Get();
    if (!s) return hit;
    glm::vec3 p = rayOrigin + rayDir * t;
    auto& found = s->impl_->scratch;
    if (s->impl_->OverlapPoint({p.x, p.y}, layerMask, found) == 0) return hit;
    Collider2D* best = nullptr;
    float bestZ = 0.0f;
    for (Collider2D* c : found) {  // in creation order, so "<=" lets the later one win a tie
        float z = c->transform().position().z;
        if (!best || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    hit.collider = best;
    hit.point = {p.x, p.y};
    hit.distance = distance;
    return hit;
}

Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace engine

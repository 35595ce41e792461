// The bridge the collider and rigidbody components call: registration with the current system,
// and what they read back from their Box2D state.
#include "engine/physics/physics_access.h"

#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

// ---- PhysicsAccess ----------------------------------------------------------------------------

namespace detail {

void PhysicsAccess::Register(Collider2D& c) {
    if (c.node_) return;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return;
    auto& I = *s->impl_;
    c.systemId_ = s->id();
    std::unique_ptr<ColliderNode> n = I.TakeColliderNode();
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
    I.ReleaseColliderNode(n->slot);
    I.holes = true;
    I.RenewIfEmpty();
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
    std::vector<Collider2D*>& below = I.registerScratch;
    below.clear();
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
        I.GridRemove(n);
        n->fixtures.clear();
        n->body = nullptr;
        n->ownerDirty = true;
        n->shapeDirty = true;
    }
    b->colliders.clear();
    I.KillBody(b);
    I.pending = true;
    I.RenewIfEmpty();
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
    for (Collider2D* c : {&a, &b})
        if (c->node_ && c->systemId_ == s->id()) I.Touch(c->node_);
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

}  // namespace engine

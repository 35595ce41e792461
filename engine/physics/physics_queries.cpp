// Queries: overlap and ray tests against our grid (physics_grid.cpp) with Box2D's shape tests, and
// the game-facing Physics2D front (queries, picking, the collision switches).
#include "engine/physics/physics_2d.h"

#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

// Caps both ray length and query radius, so an infinite distance or radius still gives finite box
// corners and end points.
constexpr float kMaxRayLength = 1e5f;

// The grid visits colliders in an order that depends on cells and list links. Sorting makes
// results repeatable and puts the earliest created collider in front, which the single-result
// queries rely on.
void SortByCreation(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->creationOrder() < b->creationOrder();
    });
}

}  // namespace

// ---- queries ----------------------------------------------------------------------------------

int PhysicsSystem::Impl::OverlapPoint(glm::vec2 p, int mask, std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(p)) return 0;
    // Must come before GridQuery: it brings bodies up to date and places colliders still waiting
    // in gridDirty, whose boxes would otherwise be out of date.
    PrepareQuery();
    const b2Vec2 point = ToB2(p);
    b2AABB box;
    box.lowerBound = point - b2Vec2(kMinExtent, kMinExtent);
    box.upperBound = point + b2Vec2(kMinExtent, kMinExtent);
    GridQuery(box, [&](ColliderNode* n) {
        if (!Accept(n, mask)) return;
        // Leaving at the first fixture that matches lists a collider once, even when several of
        // its fixtures hold the point.
        for (b2Fixture* f : n->fixtures)
            if (f->TestPoint(point)) {
                out.push_back(n->collider);
                return;
            }
    });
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
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p.SetZero();
    b2Transform xf;
    xf.Set(ToB2(center), 0.0f);
    // Only the box is widened: a radius of 0.5 searches 0.501 around the centre, while the exact
    // test below still uses 0.5.
    const float reach = radius + kGridMargin;
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(reach, reach);
    box.upperBound = ToB2(center) + b2Vec2(reach, reach);
    GridQuery(box, [&](ColliderNode* n) {
        if (!Accept(n, mask)) return;
        // Fixture shapes are stored in their body's space, so each needs its body's transform. The
        // circle sits at its own origin and gets its centre from xf.
        const b2Transform& nxf = n->body->body->GetTransform();
        for (b2Fixture* f : n->fixtures)
            if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, nxf)) {
                out.push_back(n->collider);
                return;
            }
    });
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
        // OverlapPoint left scratch sorted, so overlapping colliders at the origin resolve to the
        // earliest created. Distance and fraction keep their defaults, and the normal points back
        // along the ray.
        hit.collider = scratch.front();
        hit.point = origin;
        hit.normal = len > 0.0f ? -dir / len : glm::vec2(0.0f);
        return hit;
    }
    // The negated tests also turn away NaN. An infinite distance passes and is capped below.
    if (!(len > 1e-12f) || !(distance > 0.0f)) return hit;
    glm::vec2 d = dir / len;
    float maxD = std::min(distance, kMaxRayLength);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(origin + d * maxD);
    input.maxFraction = 1.0f;
    b2AABB box;
    // The ray may run towards negative x or y, so the corners are taken per axis.
    box.lowerBound = b2Min(input.p1, input.p2);
    box.upperBound = b2Max(input.p1, input.p2);
    box = Widened(box, kGridMargin);
    ColliderNode* best = nullptr;
    // Starts above the largest fraction a cast can return (1), so the first hit always takes the
    // first branch and best is set before the tie test reads it.
    float fraction = 2.0f;
    b2Vec2 normal(0.0f, 0.0f);
    // Needs no PrepareQuery of its own: the OverlapPoint call above has already synced and
    // refreshed the grid.
    GridQuery(box, [&](ColliderNode* n) {
        if (!Accept(n, mask)) return;
        for (b2Fixture* f : n->fixtures) {
            b2RayCastOutput o;
            if (!f->RayCast(&o, input, 0)) continue;
            // Nearest hit wins. At equal fractions the earlier created collider does, whatever
            // order the grid visits them in.
            if (o.fraction < fraction ||
                (o.fraction == fraction &&
                 n->collider->creationOrder() < best->collider->creationOrder())) {
                best = n;
                fraction = o.fraction;
                normal = o.normal;
            }
        }
    });
    if (!best) return hit;
    hit.collider = best->collider;
    hit.point = ToGlm((1.0f - fraction) * input.p1 + fraction * input.p2);
    hit.normal = ToGlm(normal);
    // The cast's fraction is relative to the capped ray. The reported one is relative to the
    // requested distance: with 200000 asked for, a hit halfway along the capped 100000 gives
    // distance 50000 and fraction 0.25. An infinite request reports 0.
    hit.distance = fraction * maxD;
    hit.fraction = std::isfinite(distance) ? hit.distance / distance : 0.0f;
    return hit;
}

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
    // The key puts the lower creation order first, so swapping a and b finds the same entry.
    return s && s->impl_->ignored.contains(MakeIgnoreKey(a, b));
}

int Physics2D::OverlapCircleAll(glm::vec2 center, float radius, int layerMask,
                                std::vector<Collider2D*>& results) {
    // Cleared here as well, so the caller's old results do not survive when there is no physics
    // system.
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

// Returns the earliest created collider that overlaps, not the one nearest the centre.
Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, int layerMask) {
    auto* s = PhysicsSystem::Get();
    if (!s) return nullptr;
    // Borrows the system's list to reuse its memory. The next single-result query or ray
    // overwrites it, so only the pointer taken from it may leave.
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

// Picks by meeting the ray with the plane z = 0 and running a point query there. From z = -10 with
// direction (0, 0, 2), t is 5 and the distance 10.
RaycastHit2D Physics2D::RaycastScreenPoint(const glm::vec3& rayOrigin, const glm::vec3& rayDir,
                                           float maxDistance, int layerMask) {
    RaycastHit2D hit;
    if (!(std::abs(rayDir.z) > 1e-6f)) return hit;  // parallel to the board (or NaN)
    float t = -rayOrigin.z / rayDir.z;
    if (!(t >= 0.0f)) return hit;  // the board is behind the ray
    // t counts multiples of rayDir, which need not have unit length, so it is scaled to world
    // units before the limit is checked.
    float distance = t * glm::length(rayDir);
    // A maxDistance of zero or less means no limit.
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
        // The lowest z wins: for z values 0, -1, -1 in creation order, the third is picked.
        if (!best || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    // Normal and fraction are left at their defaults for a pick.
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

// Shapes: a collider's Box2D fixtures built (or reshaped in place) from its settings and
// transform, and the collision filter of its layer.
#include <string>

#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

// Relative poses are derived from two world poses through sine and cosine, so their last digits
// shift while nothing moved; without this slack such noise would reshape child colliders on each
// full sync. Applied per axis to positions and to radians.
constexpr float kPoseTolerance = 1e-5f;

glm::vec2 Rotate(float angle, glm::vec2 v) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool Near(glm::vec2 a, glm::vec2 b) {
    return std::abs(a.x - b.x) <= kPoseTolerance && std::abs(a.y - b.y) <= kPoseTolerance;
}

}  // namespace

// ---- layers and filters -----------------------------------------------------------------------

int PhysicsSystem::Impl::EffectiveLayer(ColliderNode* n) {
    // The result is a valid index into masks and a valid shift for FilterFor, whatever the game
    // object holds. The flag lives on the node, so a bad layer is reported once per collider
    // rather than on each sync.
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

// Expects a layer already passed through EffectiveLayer. Layer 3 gives category 1 << 3 = 0x0008,
// and its mask is the row that SetLayerCollision edits.
b2Filter PhysicsSystem::Impl::FilterFor(int layer) const {
    b2Filter f;
    f.categoryBits = uint16_t(1u << layer);
    f.maskBits = masks[layer];
    f.groupIndex = 0;
    return f;
}

// ---- fixtures ---------------------------------------------------------------------------------

void PhysicsSystem::Impl::UpdateCollider(ColliderNode* n) {
    // Compares the component with the copies kept in the node and does the least that covers the
    // difference: nothing, new geometry in the old fixtures, new fixtures, or just a new filter.
    BodyNode* b = n->body;
    // Returns with shapeDirty still set, so the work stays due until a body exists.
    if (!b || !b->body) return;
    Collider2D& c = *n->collider;
    Transform& t = c.transform();
    glm::vec3 ls = t.lossyScale();
    glm::vec2 scale(ls.x, ls.y);
    glm::vec2 relPos(0.0f);
    float relAngle = 0.0f;
    // A collider on the body's own transform keeps a zero relative pose. A child's is turned into
    // the body's frame: body at (2, 0) rotated by 90 degrees, child at (2, 1), difference (0, 1),
    // relPos (1, 0).
    if (&t != b->transform) {
        b2Vec2 cp, bp;
        float ca, ba;
        ReadPose(t, cp, ca);
        ReadPose(*b->transform, bp, ba);
        relPos = Rotate(-ba, ToGlm(cp) - ToGlm(bp));
        relAngle = ca - ba;
    }
    // A trigger change needs new fixtures: the sensor flag is given at creation, and a rebuild
    // also marks the body dirty so that DesiredType runs again.
    bool rebuild = n->shapeDirty || c.isTrigger != n->trigger;
    bool reshape = rebuild || scale != n->scale || c.offset != n->offset ||
                   !Near(relPos, n->relPos) || std::abs(relAngle - n->relAngle) > kPoseTolerance;
    // The node's copies must be current before BuildShapes runs, since it reads sizes and points
    // from the node, not from the component.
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
    // A rebuild has already stored both values, so this runs for filter changes alone or after an
    // in-place reshape, which leaves filters untouched. SetLayerCollision bumps the epoch to bring
    // every collider through here.
    if (layer != n->layer || n->filterEpoch != filterEpoch) {
        n->layer = layer;
        n->filterEpoch = filterEpoch;
        b2Filter filter = FilterFor(layer);
        for (b2Fixture* f : n->fixtures)
            f->SetFilterData(filter);
        b->refreshProxies = true;  // so pairs the old filter refused are looked for again
        Touch(n);
    }
    n->shapeDirty = false;
}

void PhysicsSystem::Impl::BuildShapes(ColliderNode* n, bool rebuild, int layer) {
    BodyNode* b = n->body;
    Collider2D& c = *n->collider;
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 under scale (2, -3)
    // becomes 1.5.
    const float maxScale = std::max(std::abs(n->scale.x), std::abs(n->scale.y));
    // Scale, then rotate, then shift: local (1, 0) with scale (2, 1), relAngle 90 degrees and
    // relPos (3, 0) goes to (2, 0), (0, 2), (3, 2).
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
            // SetAsBox takes half extents: size 2 under scale -3 gives 3. With the computed value
            // as first argument, std::max lets a NaN through to the finite check below instead of
            // hiding it behind kMinExtent.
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
                // Distance is measured from the last kept point, so short steps add up: with a
                // slop of 0.005, points at 0, 0.004 and 0.008 keep the first and third.
                edgeScratch.push_back(v);
            }
            float radius = n->edgeRadius > 0.0f ? n->edgeRadius * maxScale : b2_polygonRadius;
            // N kept points make N - 1 segments; starting at 1 also covers an empty list.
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
        // With wanted at 0, the path below removes the old fixtures and creates none.
        edges.clear();
        rebuild = true;
    }
    const size_t wanted = !finite                                ? 0
                          : c.shape() == Collider2D::Shape::Edge ? edges.size()
                                                                 : size_t(1);
    // Points into this call's locals, which is enough because CreateFixture clones the shape.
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

    // Segment counts must match too: an edge going from 4 to 5 distinct points needs 4 fixtures
    // instead of 3, so it is rebuilt.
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
        // Writing into a fixture's shape leaves its broad-phase box as it was; SyncBody sees this
        // flag and sets the body's transform again to recompute it.
        b->refreshProxies = true;
        Replace(b);
        return;
    }

    // Destroying fixtures ends their contacts; in this mode the pairs carry over to the new
    // fixtures instead of exiting at once.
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
    // Leads from a fixture back to its node, so the node has to outlive its fixtures.
    def.userData.pointer = reinterpret_cast<uintptr_t>(n);
    n->layer = layer;
    n->filterEpoch = filterEpoch;
    for (size_t i = 0; i < wanted; ++i) {
        def.shape = shapeAt(i);
        n->fixtures.push_back(b->body->CreateFixture(&def));
    }
    // SyncBody then chooses the body type again from the new fixtures and restores the mass, which
    // DestroyFixture makes Box2D recompute from densities of zero.
    b->dirty = true;
    Replace(b);
}

}  // namespace engine

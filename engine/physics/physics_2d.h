// Game-facing 2D physics queries and settings. Everything goes to the PhysicsSystem of the
// current runtime. Query results are ordered by collider creation, so they do not depend on
// the internals of the broad phase. Queries see colliders where the last step (or the last
// SyncTransforms) put them, plus any collider enabled since, at its current transform.
#pragma once

#include <limits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/layers.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.0f};
    // Surface normal at the hit; for a ray that starts inside a collider, minus the direction.
    glm::vec2 normal{0.0f};
    float distance = 0.0f;
    // distance / the query's maximum distance (0 for point and start-inside hits).
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

class Physics2D {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The collision matrix by layer id. Box2D filtering works on pairs, so the matrix is
    // symmetric: switching a-b off switches b-a off too.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool GetLayerCollision(int layerA, int layerB);
    // Box2D's own name for the same switch.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        SetLayerCollision(layerA, layerB, !ignore);
    }

    // Switches contacts between two colliders off (or back on). Switching off a touching pair
    // ends it with an exit message at the next step; switching back on lets a still
    // overlapping pair enter again at the next step. Lasts until restored or one is destroyed.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    // Triggers are included in every query. Colliders of objects being destroyed are not.
    static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius,
                                                     int layerMask = LayerMask::kEverything);
    // Fills `results` (cleared first) without allocating once it has capacity; returns count.
    static int OverlapCircleAll(glm::vec2 center, float radius, int layerMask,
                                std::vector<Collider2D*>& results);
    static Collider2D* OverlapCircle(glm::vec2 center, float radius,
                                     int layerMask = LayerMask::kEverything);
    static std::vector<Collider2D*> OverlapPointAll(
        glm::vec2 point, int layerMask = LayerMask::kDefaultRaycastLayers);
    static int OverlapPointAll(glm::vec2 point, int layerMask, std::vector<Collider2D*>& results);
    static Collider2D* OverlapPoint(glm::vec2 point,
                                    int layerMask = LayerMask::kDefaultRaycastLayers);

    // Nearest hit along the ray. A ray starting inside a collider hits it at distance 0; a zero
    // direction (or distance 0) is a point query at the origin.
    static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                                int layerMask = LayerMask::kDefaultRaycastLayers);

    // Picking through a camera ray (world space, 3D). The ray meets the board plane z = 0 at P
    // (no hit when it runs parallel to the plane, or P is behind the origin or beyond
    // maxDistance; a non-positive maxDistance means unlimited). Among the colliders on the mask
    // that contain P, the one whose transform has the smallest world z wins (nearest to a
    // camera that looks along +z from negative z); on equal z the later created collider wins,
    // as later objects draw on top. `point` is P, `distance` the length along the ray.
    static RaycastHit2D RaycastScreenPoint(const glm::vec3& rayOrigin, const glm::vec3& rayDir,
                                           float maxDistance, int layerMask);

    // Pushes every transform change made since the last step into the bodies now, so queries
    // see objects where game code just put them.
    static void SyncTransforms();
};

}  // namespace engine

// The 2D physics world of a runtime: owns the Box2D world, keeps bodies and transforms in step,
// steps at PreUpdate with the frame's (scaled) delta time, and delivers contact messages after
// the step.
//
// Contact messages: a pair of colliders enters when its shapes begin to touch and exits when
// they stop. Trigger messages go out when either collider is a trigger, collision messages
// otherwise; both go to every enabled component of each collider's object (and of the attached
// rigidbody's object when that is another one), first side A then side B. A step's trigger
// messages come first, by the pair's earlier registered collider (side A), then its later one;
// collision messages follow in the order Box2D reported them. A handler may destroy, disable or
// deactivate anything: messages for a pair are dropped as soon as either collider is disabled,
// deactivated, destroyed or its object marked for destruction. Disabling does not send exits;
// a collider enabled again starts its contacts over with enters. Changing a collider's shape,
// trigger flag or rigidbody keeps ongoing contacts (no exit and enter again) while they still
// touch. Switching a touching pair off (IgnoreCollision, a layer or matrix change) ends it with
// exits at the next step.
//
// Pairs need one body that is dynamic. Trigger pairs are found by the system itself, with
// Box2D's overlap test, where the step starts; bodies whose colliders are all triggers count
// as dynamic and move as we place them, so triggers fire against anything, moved by velocity
// or by their transform, and enter in the step where they first overlap (a solid dynamic body,
// moved by Box2D, is paired one step later). Non-trigger colliders behave as in Box2D: static
// and kinematic bodies have no contacts with each other. Box2D only holds (and steps) bodies
// with solid work: solid bodies it moves, and static solids while a solid dynamic body exists.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/runtime.h"

namespace engine {

class Physics2D;
namespace detail {
struct PhysicsAccess;
}

class PhysicsSystem final : public System {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The physics system of Runtime::Current(), added on first use; null without a runtime.
    // Adding a system from inside another system's Tick is unsafe (see Install).
    static PhysicsSystem* Get();
    // Adds the system to a runtime unless it has one; call at start-up, before any collider
    // is enabled.
    static PhysicsSystem& Install(Runtime& rt);

    void Tick(Runtime& rt, SystemStage stage) override;
    // One full physics frame: sync, step (skipped when dt <= 0), write back, deliver messages.
    void Simulate(float dt);
    void SyncTransforms();

    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    // Restores the game's default matrix: everything collides except a side with its own
    // bullets, bullets with bullets, and grid cells and cards with units.
    void ResetLayerCollisions();

    // When true, every query first syncs all transforms (costly with many bodies).
    bool autoSyncTransforms = false;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // Diagnostics for tests and benchmarks.
    int bodyCount() const;
    int contactCount() const;
    int touchingPairCount() const;
    uint32_t id() const { return id_; }

  private:
    friend struct detail::PhysicsAccess;
    friend class Physics2D;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint32_t id_;
};

}  // namespace engine

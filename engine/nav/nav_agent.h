// Navigation as components: NavSystem owns the walkable area and steps every agent; NavAgent
// moves its object's transform along paths, with local avoidance between agents.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_world.h"

namespace engine {

class NavAgent;

class NavSystem : public System {
  public:
    NavSystem() = default;
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;
    // Ticked after physics so a knocked-back transform is read before the agents move.
    int Order() const override { return 20; }
    void Tick(Runtime& rt, SystemStage stage) override;

    // The system of the current runtime; created on demand so game code never finds none.
    static NavSystem* Get();
    static NavSystem& Install(Runtime& rt);

    void SetWalkableArea(NavMesh mesh) { world_.SetMesh(std::move(mesh)); }
    NavWorld& world() { return world_; }
    const NavWorld& world() const { return world_; }
    std::optional<glm::vec2> SamplePosition(glm::vec2 p, float maxDistance) const {
        return world_.SamplePosition(p, maxDistance);
    }

  private:
    NavWorld world_;
};

class NavAgent : public Component {
  public:
    // Settings, applied whenever they change.
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;  // 0: presses through others and is not avoided
    bool autoBraking = true;

    bool SetDestination(const glm::vec3& destination);
    void ResetPath();
    bool Warp(const glm::vec3& position);
    bool isStopped() const;
    void SetStopped(bool stopped);
    glm::vec3 velocity() const;
    glm::vec3 desiredVelocity() const;
    glm::vec3 destination() const;
    float remainingDistance() const;
    bool hasPath() const;
    bool isOnNavMesh() const;
    AgentId id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the system around each navigation step.
    void PushTransform(NavWorld& world);
    void PullTransform(NavWorld& world);

  private:
    friend class NavSystem;
    void ApplyParams(NavWorld& world);
    static void CloseGaps();  // drops the system's list entries of agents that left
    // The world holding id_. Calls come every step from the unit's logic, so the system found
    // when the agent was enabled is kept (with its runtime) instead of being looked up by type.
    NavWorld* World() const;

    AgentId id_;
    Runtime* boundRuntime_ = nullptr;
    NavSystem* boundSystem_ = nullptr;                      // cleared when that system goes
    Transform* transform_ = nullptr;                        // this object's, while enabled
    std::size_t listIndex_ = static_cast<std::size_t>(-1);  // in the system's list, while enabled
    glm::vec2 lastWritten_{0.0f};
    // The settings last sent to the world, and its ParamWrites() then: while neither the fields
    // nor the count change, the world's copy is still the same.
    NavAgentParams sent_;
    const NavWorld* sentWorld_ = nullptr;
    std::uint64_t sentAtWrites_ = 0;
    bool sentValid_ = false;
    bool stoppedWhileAway_ = false;
};

}  // namespace engine

// Units walk with a NavAgent on the match scene's walkable area (NavigationArea, which owns the
// engine's NavWorld). CombatStepSystem steps that world once per frame after physics, keeps the
// agents and their transforms in step, and opens a new refresh epoch for the nearest-combatant
// index after navigation and again after the frame's tweens.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/runtime.h"
#include "engine/core/singleton.h"
#include "engine/nav/nav_world.h"

namespace game {

class NavAgent;

class NavigationArea : public engine::Singleton<NavigationArea> {
  public:
    NavigationArea();
    // Replaces the walkable area (every enabled agent is placed again).
    void SetMesh(engine::NavMesh mesh);
    engine::NavWorld& world() { return world_; }
    std::optional<glm::vec2> SamplePosition(glm::vec2 p, float maxDistance) const {
        return world_.SamplePosition(p, maxDistance);
    }
    // Pushes transforms moved by game code into the agents, steps, writes positions back.
    void Step(float dt);
    int agentCount() const { return static_cast<int>(agents_.size()); }

  protected:
    void OnSingletonAwake() override;

  private:
    friend class NavAgent;
    void Add(NavAgent* a);
    void Remove(NavAgent* a);
    engine::NavWorld world_;
    std::vector<NavAgent*> agents_;
};

class NavAgent : public engine::Component {
  public:
    // Authored values; applied when the agent joins the area.
    engine::NavAgentParams params;
    bool updateRotation = false;  // carried: the game is 2D
    bool updateUpAxis = false;    // carried

    bool isOnNavMesh() const;
    bool isStopped() const;
    void SetStopped(bool stopped);
    float speed() const;
    void SetSpeed(float v);
    float radius() const;
    void SetRadius(float v);
    glm::vec2 velocity() const;
    bool SetDestination(const glm::vec3& destination);
    // Instant move onto the area; false when not placed.
    bool Warp(const glm::vec3& position);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class NavigationArea;
    engine::NavWorld* World() const;
    // Joins the current area once (the unit may be built before the area exists).
    void Join();
    engine::Ref<NavigationArea> area_;
    engine::AgentId id_;
    glm::vec2 synced_{0.0f};  // the position last written to or read from the transform
};

class CombatStepSystem final : public engine::System {
  public:
    void Tick(engine::Runtime& rt, engine::SystemStage stage) override;
    // After physics and tweens (order 0).
    int Order() const override { return 100; }
    // Adds the system (and the tween system) to the current runtime unless it has them; never
    // from inside a Tick.
    static void Install();
};

}  // namespace game

// Navigation agents on a NavMesh: path following with acceleration and arrival, local avoidance
// between agents through a SpatialGrid, and clamping to the walkable area. Agents update in id
// order from the state at the start of the step, so runs are deterministic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/spatial_grid.h"

namespace engine {

// Handle to an agent; stale once the agent is removed (its slot may be reused with a new
// generation). Every getter returns a default for a stale id and every setter ignores it.
struct AgentId {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;

    bool IsNull() const { return index == 0xFFFFFFFFu; }
    friend bool operator==(AgentId, AgentId) = default;
};

struct NavAgentParams {
    float speed = 3.5f;          // top speed, units per second
    float acceleration = 8.f;    // limit on the change of velocity, units per second squared
    float angularSpeed = 120.f;  // degrees per second; kept for the owner, movement ignores it
    float stoppingDistance = 0.f;
    // Agents of positive radius steer around and push apart from each other; radius 0 walks
    // through everyone and nobody steers around it.
    float radius = 0.5f;
    bool autoBraking = true;  // slow down so as to stop at the destination
};

struct NavWorldSettings {
    float cellSize = 2.f;               // spatial index cell, about two to four agent radii
    float avoidanceHorizon = 0.5f;      // seconds ahead agents look for collisions with others
    float placeDistance = 1.f;          // how far enabling or warping looks for the walkable area
    bool bruteForceNeighbours = false;  // scan every pair instead of the index (baseline)
};

class NavWorld {
  public:
    explicit NavWorld(NavMesh mesh = {}, NavWorldSettings settings = {});

    // Replaces the walkable area; every enabled agent is placed again and loses its path.
    void SetMesh(NavMesh mesh);
    const NavMesh& Mesh() const { return mesh_; }
    const NavWorldSettings& Settings() const { return settings_; }
    std::optional<glm::vec2> SamplePosition(glm::vec2 p, float maxDistance) const {
        return mesh_.SamplePosition(p, maxDistance);
    }

    // A new agent is enabled and placed as by Warp.
    AgentId AddAgent(glm::vec2 position, const NavAgentParams& params = {});
    bool RemoveAgent(AgentId id);
    bool IsValid(AgentId id) const;
    int AgentCount() const { return live_; }
    void Reserve(int agents);

    // Moves every enabled agent that is on the walkable area; dt <= 0 does nothing.
    void Step(float dt);

    // Plans a path from the agent's position to the walkable point nearest `destination`.
    // False for a disabled or unplaced agent, or when there is nowhere to go. Calling it every
    // frame with a moving target is cheap. An agent that reached its stopping point stays there,
    // even when pushed aside, until the destination changes.
    bool SetDestination(AgentId id, glm::vec2 destination);
    void ResetPath(AgentId id);
    // Instant move: clears velocity and path. Enabled agents are placed on the walkable point
    // nearest `position` within placeDistance; returns whether the agent is on the area now.
    bool Warp(AgentId id, glm::vec2 position);
    // Owner-driven move (knockback, tweens) that keeps velocity, path and flags; an enabled agent
    // is held on the walkable area and re-plans its path from the new spot.
    void SetPosition(AgentId id, glm::vec2 position);
    // A stopped agent keeps its path but does not move, and others steer around it.
    void SetStopped(AgentId id, bool stopped);
    // Disabling takes the agent out of the world (no movement, no avoidance, path dropped);
    // enabling places it as Warp does.
    void SetEnabled(AgentId id, bool enabled);

    void SetParams(AgentId id, const NavAgentParams& params);  // negative or NaN values become 0
    // Every parameter setter above and below counts here, except SetOwnedParams: an owner that
    // mirrors an agent's parameters (NavAgent) skips re-sending unchanged ones while this stays
    // where it was after its own last write.
    std::uint64_t ParamWrites() const { return paramWrites_; }
    void SetOwnedParams(AgentId id, const NavAgentParams& params);
    const NavAgentParams& Params(AgentId id) const;
    void SetSpeed(AgentId id, float v);
    void SetAcceleration(AgentId id, float v);
    void SetAngularSpeed(AgentId id, float v);
    void SetStoppingDistance(AgentId id, float v);
    void SetRadius(AgentId id, float v);
    void SetAutoBraking(AgentId id, bool v);
    float Speed(AgentId id) const { return Params(id).speed; }
    float Acceleration(AgentId id) const { return Params(id).acceleration; }
    float AngularSpeed(AgentId id) const { return Params(id).angularSpeed; }
    float StoppingDistance(AgentId id) const { return Params(id).stoppingDistance; }
    float Radius(AgentId id) const { return Params(id).radius; }
    bool AutoBraking(AgentId id) const { return Params(id).autoBraking; }

    glm::vec2 Position(AgentId id) const;
    glm::vec2 Velocity(AgentId id) const;
    // The velocity the agent steered for in the last step, avoidance included.
    glm::vec2 DesiredVelocity(AgentId id) const;
    glm::vec2 Destination(AgentId id) const;  // the walkable point it was sent to
    // Along the path from the current position; 0 without a path.
    float RemainingDistance(AgentId id) const;
    bool HasPath(AgentId id) const;
    PathStatus GetPathStatus(AgentId id) const;
    std::span<const glm::vec2> PathCorners(AgentId id) const;  // still ahead, goal last
    bool IsStopped(AgentId id) const;
    bool IsEnabled(AgentId id) const;
    // Enabled and placed on the walkable area: the only state in which the agent moves.
    bool IsOnNavMesh(AgentId id) const;

    // Agents on the walkable area, keyed by AgentId::index.
    const SpatialGrid& Grid() const { return grid_; }

  private:
    // A path's corners: short ones inside the agent's row, so planning and following them
    // touch no other memory; longer ones in a vector that keeps its capacity.
    class CornerList {
      public:
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const glm::vec2* data() const { return size_ > kInline ? heap_.data() : inline_; }
        glm::vec2* data() { return size_ > kInline ? heap_.data() : inline_; }
        const glm::vec2& operator[](std::size_t i) const { return data()[i]; }
        glm::vec2& operator[](std::size_t i) { return data()[i]; }
        glm::vec2& back() { return data()[size_ - 1]; }
        void clear() { size_ = 0; }
        void reserve(std::size_t n) { heap_.reserve(n); }
        void Assign(const std::vector<glm::vec2>& from) {
            size_ = static_cast<std::uint32_t>(from.size());
            if (size_ > kInline)
                heap_.assign(from.begin(), from.end());
            else
                std::copy(from.begin(), from.end(), inline_);
        }

      private:
        static constexpr std::uint32_t kInline = 4;
        std::uint32_t size_ = 0;
        glm::vec2 inline_[kInline]{};
        std::vector<glm::vec2> heap_;
    };

    struct Agent {
        NavAgentParams params;
        glm::vec2 pos{0.f}, vel{0.f}, desired{0.f}, dest{0.f};
        CornerList corners;
        std::uint32_t corner = 0;  // next corner to reach
        // corners[corner] and the path length after it, kept beside the row so following a path
        // does not chase the corner list every step; see SyncLeg.
        glm::vec2 next{0.f};
        float beyond = 0.f;
        std::uint32_t generation = 0;
        PathStatus status = PathStatus::Invalid;
        bool alive = false;
        bool enabled = false;
        bool onMesh = false;
        bool stopped = false;
        bool hasPath = false;
        bool replan = false;     // moved by its owner; plan again before the next move
        bool arrived = false;    // reached the stopping point of the current destination
        float left = 0.f;        // path length still to go before the stopping point
        bool stopOnLeg = false;  // the stopping point lies on the leg being walked
    };

    Agent* Find(AgentId id);
    const Agent* Find(AgentId id) const;
    bool Active(const Agent& a) const { return a.alive && a.enabled && a.onMesh; }
    void Place(std::uint32_t index, glm::vec2 position);
    void TakeOut(std::uint32_t index);
    void ClearPath(Agent& a);
    static void SyncLeg(Agent& a);
    bool Plan(Agent& a, glm::vec2 destination);
    glm::vec2 PathVelocity(Agent& a);
    // The velocity agent `index` steers for, and how far it is pushed out of overlaps.
    glm::vec2 Steer(std::uint32_t index, glm::vec2& push) const;
    // Writes to `out` the rows (see Row) of the agents of positive radius within `radius` of
    // `center`, agent `index` left out, in the grid's order; returns how many.
    int GatherNeighbours(std::uint32_t index, glm::vec2 center, float radius, int* out) const;
    void ConfigureGrid();

    NavMesh mesh_;
    NavWorldSettings settings_;
    SpatialGrid grid_;
    std::vector<Agent> agents_;
    std::vector<std::uint32_t> free_;
    int live_ = 0;

    // What others read about an agent during a step, packed for the neighbour loops.
    struct Snapshot {
        glm::vec2 pos{0.f}, vel{0.f};
        glm::vec2 queryCenter{0.f};
        float radius = 0.f;
        float query = -1.f;  // neighbour search radius; < 0: does not steer
        bool active = false;
        bool stopped = false;
        bool predicts = false;  // wants to move, so looks ahead for collisions
    };

    // The agents on the area in the grid's packed order, so a neighbour search walks one array
    // instead of looking every neighbour up by id.
    struct Row {
        glm::vec2 pos{0.f}, vel{0.f};
        float radius = 0.f;
        std::uint32_t id = 0;
        bool stopped = false;
    };

    // Per-step scratch, kept between steps.
    std::vector<Snapshot> snap_;
    std::vector<Row> rows_;
    // rows_' positions apart, for the distance scan; NaN for agents nobody avoids.
    std::vector<float> rowX_, rowY_;
    std::vector<int> slotOf_;        // agent index -> its row, for agents on the area
    mutable std::vector<int> near_;  // one agent's neighbours while it steers
    // Up to this many agents on the area, a step does not pack the grid (see Step).
    static constexpr std::size_t kPlainScanAgents = 32;
    struct PlainSlot {
        int cell = 0;
        std::uint32_t id = 0;
    };
    PlainSlot plainOrder_[kPlainScanAgents];
    bool plainScan_ = false;
    std::vector<glm::vec2> preferred_, push_;
    NavMesh::PathScratch pathScratch_;
    std::vector<glm::vec2> pathOut_;  // FindPath's answer before it goes to the agent
    float maxRadius_ = 0.f, maxSpeed_ = 0.f;
    std::uint64_t paramWrites_ = 0;
};

}  // namespace engine

// Sections, in order: helpers; setup (mesh, grid, capacity); the agent table; orders
// (destinations, warps, stops); parameters; reading agents; path following; avoidance; the step.
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

// ---- helpers ----------------------------------------------------------------------------------

namespace {

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
float NonNegative(float v) {
    return std::isfinite(v) && v > 0.f ? v : 0.f;
}

NavAgentParams Clean(NavAgentParams p) {
    p.speed = NonNegative(p.speed);
    p.acceleration = NonNegative(p.acceleration);
    p.angularSpeed = NonNegative(p.angularSpeed);
    p.stoppingDistance = NonNegative(p.stoppingDistance);
    p.radius = NonNegative(p.radius);
    return p;
}

// Fixed direction to separate two agents standing on the same spot; opposite for the two.
glm::vec2 PairAxis(std::uint32_t self, std::uint32_t other) {
    const std::uint32_t lo = std::min(self, other), hi = std::max(self, other);
    const std::uint32_t h = lo * 2654435761u ^ (hi + 0x9e3779b9u) * 2246822519u;
    const float angle = static_cast<float>(h % 3600u) * (6.2831853f / 3600.f);
    const glm::vec2 axis(std::cos(angle), std::sin(angle));
    return self < other ? -axis : axis;
}

const NavAgentParams kDefaultParams{};
// Closer than this to the stopping point counts as there.
constexpr float kArriveSlack = 1e-3f;
constexpr std::size_t kCornerReserve = 8;
// Walkers keep this multiple of the sum of radii between them when passing.
constexpr float kMargin = 1.1f;

}  // namespace

// ---- setup ------------------------------------------------------------------------------------

NavWorld::NavWorld(NavMesh mesh, NavWorldSettings settings)
    : mesh_(std::move(mesh)), settings_(settings) {
    if (!(std::isfinite(settings_.cellSize) && settings_.cellSize > 0.f)) settings_.cellSize = 2.f;
    settings_.avoidanceHorizon = NonNegative(settings_.avoidanceHorizon);
    settings_.placeDistance = NonNegative(settings_.placeDistance);
    ConfigureGrid();
}

void NavWorld::ConfigureGrid() {
    glm::vec2 lo(-1.f), hi(1.f);
    if (!mesh_.Empty()) {
        lo = mesh_.BoundsMin() - 1.f;
        hi = mesh_.BoundsMax() + 1.f;
    }
    grid_.Configure(lo, hi, settings_.cellSize);
}

void NavWorld::SetMesh(NavMesh mesh) {
    mesh_ = std::move(mesh);
    ConfigureGrid();
    for (std::uint32_t i = 0; i < agents_.size(); ++i) {
        Agent& a = agents_[i];
        if (!a.alive) continue;
        ClearPath(a);
        Place(i, a.pos);
    }
}

void NavWorld::Reserve(int agents) {
    const std::size_t n = static_cast<std::size_t>(std::max(agents, 0));
    agents_.reserve(n);
    free_.reserve(n);
    preferred_.reserve(n);
    push_.reserve(n);
    snap_.reserve(n);
    rows_.reserve(n);
    rowX_.reserve(n);
    rowY_.reserve(n);
    near_.reserve(n);
    slotOf_.reserve(n);
    grid_.Reserve(static_cast<int>(n));
}

// ---- the agent table --------------------------------------------------------------------------

NavWorld::Agent* NavWorld::Find(AgentId id) {
    if (id.index >= agents_.size()) return nullptr;
    Agent& a = agents_[id.index];
    return a.alive && a.generation == id.generation ? &a : nullptr;
}

const NavWorld::Agent* NavWorld::Find(AgentId id) const {
    return const_cast<NavWorld*>(this)->Find(id);
}

bool NavWorld::IsValid(AgentId id) const {
    return Find(id) != nullptr;
}

void NavWorld::Place(std::uint32_t index, glm::vec2 position) {
    Agent& a = agents_[index];
    a.vel = a.desired = glm::vec2(0.f);
    if (!a.enabled) {
        a.pos = position;
        return;
    }
    const std::optional<glm::vec2> spot = mesh_.SamplePosition(position, settings_.placeDistance);
    a.pos = spot.value_or(position);
    a.onMesh = spot.has_value();
    const int gid = static_cast<int>(index);
    if (!a.onMesh)
        grid_.Remove(gid);
    else if (!grid_.Move(gid, a.pos))
        grid_.Insert(gid, a.pos);
}

void NavWorld::TakeOut(std::uint32_t index) {
    grid_.Remove(static_cast<int>(index));
    agents_[index].onMesh = false;
}

void NavWorld::SyncLeg(Agent& a) {
    if (a.corner >= a.corners.size()) return;
    a.next = a.corners[a.corner];
    // The same sum, in the same order, that following the path used to make every step.
    const std::size_t last = a.corners.size() - 1;
    float beyond = 0.f;
    for (std::size_t k = a.corner; k < last; ++k)
        beyond += glm::length(a.corners[k + 1] - a.corners[k]);
    a.beyond = beyond;
}

void NavWorld::ClearPath(Agent& a) {
    a.corners.clear();
    a.corner = 0;
    a.hasPath = false;
    a.replan = false;
    a.arrived = false;
    a.status = PathStatus::Invalid;
}

AgentId NavWorld::AddAgent(glm::vec2 position, const NavAgentParams& params) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(agents_.size());
        agents_.emplace_back();
    }
    Agent& a = agents_[index];
    CornerList corners = std::move(a.corners);  // keep its capacity
    const std::uint32_t generation = a.generation;
    a = Agent{};
    a.corners = std::move(corners);
    a.corners.reserve(kCornerReserve);  // paths on a battlefield rarely bend more often
    a.generation = generation;
    a.params = Clean(params);
    a.alive = true;
    a.enabled = true;
    ClearPath(a);
    Place(index, Finite(position) ? position : glm::vec2(0.f));
    ++live_;
    return {index, generation};
}

bool NavWorld::RemoveAgent(AgentId id) {
    Agent* a = Find(id);
    if (!a) return false;
    TakeOut(id.index);
    ClearPath(*a);
    a->alive = false;
    ++a->generation;
    free_.push_back(id.index);
    --live_;
    // Slots go round last-freed first; once nobody is left they go lowest first again, so a
    // world emptied (a scene gone) hands out ids as a new one would: agents update in id order,
    // and a match must play the same whatever the run did before it.
    if (live_ == 0) std::sort(free_.begin(), free_.end(), std::greater<>());
    return true;
}

// ---- orders -----------------------------------------------------------------------------------

bool NavWorld::Plan(Agent& a, glm::vec2 destination) {
    if (!Finite(destination)) return false;
    // A chased target moves a little every frame: keep the path while its last leg still sees
    // the new spot instead of searching again.
    if (a.hasPath && !a.replan && a.status == PathStatus::Complete && !a.corners.empty()) {
        // A complete path's dest is its last corner.
        if (a.dest == destination) return true;
        const std::size_t n = a.corners.size();
        if (n - a.corner >= 2 && mesh_.IsSegmentWalkable(a.corners[n - 2], destination) &&
            !mesh_.IsSegmentWalkable(a.pos, destination)) {
            a.corners.back() = a.dest = destination;
            a.arrived = false;
            SyncLeg(a);
            return true;
        }
    }
    a.replan = false;
    a.arrived = false;
    a.corner = 0;
    a.status = mesh_.FindPath(a.pos, destination, pathOut_, pathScratch_);
    a.corners.Assign(pathOut_);
    if (a.status == PathStatus::Invalid) {
        ClearPath(a);
        return false;
    }
    a.hasPath = true;
    SyncLeg(a);
    if (a.status == PathStatus::Complete)
        a.dest = a.corners.back();
    else  // remember where it was meant to go, to try again after a move
        a.dest = mesh_.SamplePosition(destination, std::numeric_limits<float>::infinity())
                     .value_or(destination);
    return true;
}

bool NavWorld::SetDestination(AgentId id, glm::vec2 destination) {
    Agent* a = Find(id);
    if (!a || !Active(*a)) return false;
    return Plan(*a, destination);
}

void NavWorld::ResetPath(AgentId id) {
    if (Agent* a = Find(id)) ClearPath(*a);
}

bool NavWorld::Warp(AgentId id, glm::vec2 position) {
    Agent* a = Find(id);
    if (!a || !Finite(position)) return false;
    ClearPath(*a);
    Place(id.index, position);
    return Active(*a);
}

void NavWorld::SetPosition(AgentId id, glm::vec2 position) {
    Agent* a = Find(id);
    if (!a || !Finite(position)) return;
    if (!Active(*a)) {
        a->pos = position;
        return;
    }
    if (!mesh_.IsOnWalkable(position))
        position =
            mesh_.SamplePosition(position, std::numeric_limits<float>::infinity()).value_or(a->pos);
    a->pos = position;
    grid_.Move(static_cast<int>(id.index), position);
    if (a->hasPath) a->replan = true;
}

void NavWorld::SetStopped(AgentId id, bool stopped) {
    Agent* a = Find(id);
    if (!a) return;
    a->stopped = stopped;
    if (stopped) a->vel = a->desired = glm::vec2(0.f);
}

void NavWorld::SetEnabled(AgentId id, bool enabled) {
    Agent* a = Find(id);
    if (!a || a->enabled == enabled) return;
    ClearPath(*a);
    a->enabled = enabled;
    if (enabled) {
        Place(id.index, a->pos);
    } else {
        TakeOut(id.index);
        a->vel = a->desired = glm::vec2(0.f);
    }
}

// ---- parameters -------------------------------------------------------------------------------

void NavWorld::SetParams(AgentId id, const NavAgentParams& params) {
    ++paramWrites_;
    SetOwnedParams(id, params);
}
void NavWorld::SetOwnedParams(AgentId id, const NavAgentParams& params) {
    if (Agent* a = Find(id)) a->params = Clean(params);
}

const NavAgentParams& NavWorld::Params(AgentId id) const {
    const Agent* a = Find(id);
    return a ? a->params : kDefaultParams;
}

void NavWorld::SetSpeed(AgentId id, float v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.speed = NonNegative(v);
}
void NavWorld::SetAcceleration(AgentId id, float v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.acceleration = NonNegative(v);
}
void NavWorld::SetAngularSpeed(AgentId id, float v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.angularSpeed = NonNegative(v);
}
void NavWorld::SetStoppingDistance(AgentId id, float v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.stoppingDistance = NonNegative(v);
}
void NavWorld::SetRadius(AgentId id, float v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.radius = NonNegative(v);
}
void NavWorld::SetAutoBraking(AgentId id, bool v) {
    ++paramWrites_;
    if (Agent* a = Find(id)) a->params.autoBraking = v;
}

// ---- reading agents ---------------------------------------------------------------------------

glm::vec2 NavWorld::Position(AgentId id) const {
    const Agent* a = Find(id);
    return a ? a->pos : glm::vec2(0.f);
}
glm::vec2 NavWorld::Velocity(AgentId id) const {
    const Agent* a = Find(id);
    return a ? a->vel : glm::vec2(0.f);
}
glm::vec2 NavWorld::DesiredVelocity(AgentId id) const {
    const Agent* a = Find(id);
    return a ? a->desired : glm::vec2(0.f);
}
glm::vec2 NavWorld::Destination(AgentId id) const {
    const Agent* a = Find(id);
    return a && a->hasPath ? a->dest : Position(id);
}
bool NavWorld::HasPath(AgentId id) const {
    const Agent* a = Find(id);
    return a && a->hasPath;
}
PathStatus NavWorld::GetPathStatus(AgentId id) const {
    const Agent* a = Find(id);
    return a ? a->status : PathStatus::Invalid;
}
std::span<const glm::vec2> NavWorld::PathCorners(AgentId id) const {
    const Agent* a = Find(id);
    if (!a || !a->hasPath) return {};
    return std::span<const glm::vec2>(a->corners.data(), a->corners.size()).subspan(a->corner);
}
bool NavWorld::IsStopped(AgentId id) const {
    const Agent* a = Find(id);
    return a && a->stopped;
}
bool NavWorld::IsEnabled(AgentId id) const {
    const Agent* a = Find(id);
    return a && a->enabled;
}
bool NavWorld::IsOnNavMesh(AgentId id) const {
    const Agent* a = Find(id);
    return a && Active(*a);
}

float NavWorld::RemainingDistance(AgentId id) const {
    const Agent* a = Find(id);
    if (!a || !a->hasPath || a->corner >= a->corners.size()) return 0.f;
    float d = glm::length(a->corners[a->corner] - a->pos);
    for (std::size_t k = a->corner; k + 1 < a->corners.size(); ++k)
        d += glm::length(a->corners[k + 1] - a->corners[k]);
    return d;
}

// ---- path following ---------------------------------------------------------------------------

glm::vec2 NavWorld::PathVelocity(Agent& a) {
    a.stopOnLeg = false;
    if (!a.hasPath) return glm::vec2(0.f);
    if (a.replan && !a.corners.empty()) {
        const glm::vec2 goal = a.dest;  // the last corner of a complete path
        if (!Plan(a, goal)) return glm::vec2(0.f);
    }
    if (a.corner >= a.corners.size()) return glm::vec2(0.f);
    const std::size_t last = a.corners.size() - 1;
    const float reach = std::max(mesh_.Tolerance() * 100.f, 0.01f);
    while (a.corner < last) {
        const glm::vec2 c = a.next;
        const glm::vec2 to = c - a.pos;
        // Pushed off the line by others, an agent may never touch a corner exactly; close to
        // it, it moves on as soon as the next one is in sight.
        const float d2 = glm::dot(to, to);
        const float near = std::max(4.f * a.params.radius, 0.5f);
        if (d2 <= reach * reach ||
            (d2 <= near * near && mesh_.IsSegmentWalkable(a.pos, a.corners[a.corner + 1]))) {
            ++a.corner;
            SyncLeg(a);
        } else {
            break;
        }
    }
    const glm::vec2 to = a.next - a.pos;
    const float dist = glm::length(to);
    a.left = dist + a.beyond - a.params.stoppingDistance;
    // Arrival lasts until the next order, even when others push the agent off the spot.
    if (a.left <= kArriveSlack) a.arrived = true;
    if (a.arrived || dist <= 1e-6f) return glm::vec2(0.f);
    a.stopOnLeg = a.left <= dist;
    float speed = a.params.speed;
    // Braking plans for half the deceleration available, so a fixed step keeps up with the
    // curve and the last step into the stopping point is within the acceleration limit.
    if (a.params.autoBraking) speed = std::min(speed, std::sqrt(a.params.acceleration * a.left));
    return to * (speed / dist);
}

// ---- avoidance --------------------------------------------------------------------------------

int NavWorld::GatherNeighbours(std::uint32_t index, glm::vec2 center, float radius,
                               int* out) const {
    // Rows are in the grid's packed order and hold the positions the grid holds, so this finds
    // the agents the grid's radius query reports, in its order. The distance is the grid's
    // DistanceSq without its z term, which is +0 for points on the plane and so changes no bit.
    // Agents of radius 0, whom nobody steers around, have NaN there and so never pass.
    const float* xs = rowX_.data();
    const float* ys = rowY_.data();
    const int self = slotOf_[index];
    const float cx = center.x, cy = center.y, r2 = radius * radius;
    int n = 0;
    auto run = [&](int b, int e) {
        for (int k = b; k < e; ++k) {
            const float dx = cx - xs[k], dy = cy - ys[k];
            out[n] = k;
            n += (dx * dx + dy * dy <= r2) & (k != self);
        }
    };
    if (settings_.bruteForceNeighbours || plainScan_) {
        // Every agent is tested, in the order the radius query reports in.
        run(0, static_cast<int>(rows_.size()));
        return n;
    }
    grid_.ForEachRunInSquare(center, radius, run);
    return n;
}

glm::vec2 NavWorld::Steer(std::uint32_t index, glm::vec2& pushOut) const {
    const Snapshot& a = snap_[index];
    const glm::vec2 preferred = preferred_[index];
    const float r = a.radius;
    const float horizon = settings_.avoidanceHorizon;
    glm::vec2 push(0.f), avoid(0.f);
    int* near = near_.data();
    const int count = GatherNeighbours(index, a.queryCenter, a.query, near);
    for (int q = 0; q < count; ++q) {
        const Row& b = rows_[static_cast<std::size_t>(near[q])];
        const float rb = b.radius;
        const glm::vec2 d = b.pos - a.pos;
        const float dist2 = glm::dot(d, d);
        const float sum = r + rb;
        if (dist2 < sum * sum) {
            // Overlap: move out of it, all the way when the other one will not give way.
            const float dist = std::sqrt(dist2);
            const glm::vec2 away = dist > 1e-6f ? -d / dist : PairAxis(index, b.id);
            push += away * ((sum - dist) * (b.stopped ? 1.f : 0.5f));
        }
        if (!a.predicts) continue;
        // Where the other will be, relative to us, at the moment of closest approach.
        const glm::vec2 vrel = preferred - b.vel;
        const float closing = glm::dot(d, vrel);
        if (closing <= 0.f) continue;  // moving apart
        const float vv = glm::dot(vrel, vrel);
        if (closing > horizon * vv) continue;  // closest approach beyond the horizon
        const float t = closing / vv;
        const glm::vec2 c = d - vrel * t;
        const float margin = sum * kMargin;
        const float cd2 = glm::dot(c, c);
        if (cd2 >= margin * margin) continue;
        const float cd = std::sqrt(cd2);
        // Head-on, both sides are equal: everyone keeps right.
        const glm::vec2 side = cd > 1e-4f * sum
                                   ? -c / cd
                                   : glm::vec2(preferred.y, -preferred.x) / glm::length(preferred);
        avoid += side * ((margin - cd) / margin * (1.f - t / horizon));
    }
    const float pushLen = glm::length(push);
    if (pushLen > r) push *= r / pushLen;  // a crowd piling up must not fling anyone
    pushOut = push;
    if (avoid == glm::vec2(0.f)) return preferred;
    const float speed = agents_[index].params.speed;
    glm::vec2 v = preferred + avoid * speed;
    const float len = glm::length(v);
    if (len > speed && len > 0.f) v *= speed / len;
    return v;
}

// ---- the step ---------------------------------------------------------------------------------

void NavWorld::Step(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    const std::size_t n = agents_.size();
    if (snap_.size() < n) {
        snap_.resize(n);
        preferred_.resize(n);
        push_.resize(n);
    }
    maxRadius_ = maxSpeed_ = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const Agent& a = agents_[i];
        snap_[i].active = Active(a);
        if (!snap_[i].active) continue;
        maxRadius_ = std::max(maxRadius_, a.params.radius);
        maxSpeed_ = std::max(maxSpeed_, a.params.speed);
    }
    // Every agent decides from the same snapshot before anyone moves.
    const float horizon = settings_.avoidanceHorizon;
    for (std::uint32_t i = 0; i < n; ++i) {
        Agent& a = agents_[i];
        Snapshot& s = snap_[i];
        preferred_[i] = push_[i] = glm::vec2(0.f);
        s.query = -1.f;
        if (!s.active) continue;
        if (!a.stopped) preferred_[i] = PathVelocity(a);
        s.pos = a.pos;
        s.vel = a.vel;
        s.radius = a.params.radius;
        s.stopped = a.stopped;
        const float pref2 = glm::dot(preferred_[i], preferred_[i]);
        s.predicts = pref2 > 0.f && horizon > 0.f;
        // Stopped and zero-radius agents do not steer. Standing ones only look for who overlaps
        // them. A walker may meet someone at time t <= horizon only if that one is now within
        // margin + maxSpeed * t of pref * t: all such discs lie in one around pref * horizon / 2.
        s.queryCenter = s.pos;
        if (!a.stopped && s.radius > 0.f) {
            s.query = s.radius + maxRadius_;
            if (s.predicts) {
                const float half = 0.5f * horizon;
                s.queryCenter += preferred_[i] * half;
                s.query = kMargin * s.query + std::sqrt(pref2) * half + maxSpeed_ * horizon;
            }
        }
    }
    // Nobody moves until every agent has steered, so the queries can walk a packed index, whose
    // order depends on where agents are rather than on the history of moves.
    const std::size_t live = static_cast<std::size_t>(grid_.Size());
    // A handful of agents may stand far apart, and packing counts every cell between them: put
    // them in the packed order directly, and let every search scan them all.
    plainScan_ = live <= kPlainScanAgents;
    if (plainScan_) {
        std::size_t m = 0;
        for (std::uint32_t i = 0; i < n && m < live; ++i) {
            const int cell = grid_.CellOf(static_cast<int>(i));
            if (cell < 0) continue;
            // Insertion in id order after every equal cell: by cell, then by id.
            std::size_t at = m++;
            for (; at > 0 && plainOrder_[at - 1].cell > cell; --at)
                plainOrder_[at] = plainOrder_[at - 1];
            plainOrder_[at] = {cell, i};
        }
    } else {
        grid_.Compact();
    }
    if (slotOf_.size() < n) slotOf_.resize(n);
    rows_.resize(live);
    rowX_.resize(live);
    rowY_.resize(live);
    near_.resize(live);
    for (std::size_t k = 0; k < live; ++k) {
        const std::uint32_t id =
            plainScan_ ? plainOrder_[k].id
                       : static_cast<std::uint32_t>(grid_.PackedId(static_cast<int>(k)));
        const Snapshot& s = snap_[id];
        Row& row = rows_[k];
        row.pos = s.pos;
        row.vel = s.vel;
        row.radius = s.radius;
        row.id = id;
        row.stopped = s.stopped;
        const bool avoided = s.radius > 0.f;
        rowX_[k] = avoided ? s.pos.x : std::numeric_limits<float>::quiet_NaN();
        rowY_[k] = avoided ? s.pos.y : std::numeric_limits<float>::quiet_NaN();
        slotOf_[id] = static_cast<int>(k);
    }
    // Each agent steers from the snapshot alone, so the order does not matter: going through
    // the rows in packed order, neighbours in space come one after another and so do the rows
    // their searches read. Every agent that steers is on the area, so in the rows.
    for (std::size_t k = 0; k < live; ++k) {
        const std::uint32_t i = rows_[k].id;
        if (snap_[i].query >= 0.f) agents_[i].desired = Steer(i, push_[i]);
    }

    for (std::uint32_t i = 0; i < n; ++i) {
        Agent& a = agents_[i];
        if (!snap_[i].active) continue;
        if (a.stopped) {
            a.vel = a.desired = glm::vec2(0.f);
            continue;
        }
        if (snap_[i].query < 0.f) a.desired = preferred_[i];  // radius 0: no avoidance
        glm::vec2 dv = a.desired - a.vel;
        const float maxDv = a.params.acceleration * dt;
        const float dvLen = glm::length(dv);
        if (dvLen > maxDv) dv *= maxDv / dvLen;
        a.vel += dv;
        glm::vec2 step = a.vel * dt;
        if (a.stopOnLeg && !a.arrived && glm::length(step) >= a.left) {
            // This step reaches the stopping point: braking lands on it, coasting runs past.
            a.arrived = true;
            if (a.params.autoBraking) {
                step = glm::normalize(a.next - a.pos) * a.left;
                a.vel = a.desired = glm::vec2(0.f);
            }
        }
        const glm::vec2 target = a.pos + step + push_[i];
        if (target == a.pos) continue;
        const glm::vec2 moved = mesh_.ClampMoveOnArea(a.pos, target);
        if (moved != target) {
            // Blocked by the outline: keep the part of the motion that happened.
            glm::vec2 v = (moved - a.pos) / dt;
            const float len = glm::length(v);
            if (len > a.params.speed && len > 0.f) v *= a.params.speed / len;
            a.vel = v;
        }
        a.pos = moved;
        grid_.Move(static_cast<int>(i), moved);
    }
}

}  // namespace engine

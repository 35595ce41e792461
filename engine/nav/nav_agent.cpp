/*
 * Ties agent components to the navigation world that simulates them. Enabled agents sit in a list
 * kept per thread; on each PreUpdate tick the system closes the list's gaps, lets every agent push
 * its settings and any outside move into the world, steps the world, then copies the new positions
 * back to the transforms. The last position written tells an agent's own movement from a move by
 * game code. Calls on an agent go straight to the world under its id, and fall back to plain
 * defaults while there is none.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/core/prefetch.h"

namespace engine {
namespace {

// Live agents of this thread, in enable order; the system walks them around the step. Agents
// that left are null until the next step closes the gaps.
std::vector<NavAgent*>& Agents() {
    thread_local std::vector<NavAgent*> agents;
    return agents;
}
size_t& HolesInAgents() {
    thread_local size_t holes = 0;
    return holes;
}

}  // namespace

// Keeps the enable order and renumbers the survivors: [A, null, C] becomes [A, C] and C's index
// drops from 2 to 1. A stale index would make OnDisable miss its entry.
void NavAgent::CloseGaps() {
    auto& agents = Agents();
    std::erase(agents, nullptr);
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->listIndex_ = i;
    HolesInAgents() = 0;
}

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameParams(const NavAgentParams& a, const NavAgentParams& b) {
    return SameBits(a.speed, b.speed) && SameBits(a.acceleration, b.acceleration) &&
           SameBits(a.angularSpeed, b.angularSpeed) &&
           SameBits(a.stoppingDistance, b.stoppingDistance) && SameBits(a.radius, b.radius) &&
           a.autoBraking == b.autoBraking;
}

}  // namespace

// Agents may outlive the system, so their cached pointer is cleared before it dangles. The sent
// settings are voided too, because a later world could sit at the same address.
NavSystem::~NavSystem() {
    for (NavAgent* a : Agents())
        if (a && a->boundSystem_ == this) {
            a->boundSystem_ = nullptr;
            a->sentValid_ = false;
        }
}

NavSystem* NavSystem::Get() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (auto* s = rt->GetSystem<NavSystem>()) return s;
    return &Install(*rt);
}

NavSystem& NavSystem::Install(Runtime& rt) {
    if (auto* s = rt.GetSystem<NavSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<NavSystem>());
}

void NavSystem::Tick(Runtime& rt, SystemStage stage) {
    if (stage != SystemStage::PreUpdate) return;
    const float dt = rt.time.deltaTime();
    auto& agents = Agents();
    // Has to come first: both loops below dereference every entry without a null check, and
    // likewise need the list to stay unchanged until they end.
    if (HolesInAgents() > 0) NavAgent::CloseGaps();
    // Components and transforms lie all over the heap: ask for the ones a few turns ahead.
    constexpr size_t kAhead = 8;
    const size_t n = agents.size();
    for (size_t i = 0; i < n; ++i) {
        // Fetching a transform means reading the component that points to it, so components are
        // requested twice as far ahead. At i = 0 component 16 is requested; at i = 8 it has had
        // eight turns to arrive when its transform pointer is read.
        if (i + 2 * kAhead < n) Prefetch(agents[i + 2 * kAhead]);
        if (i + kAhead < n) Prefetch(agents[i + kAhead]->transform_);
        agents[i]->PushTransform(world_);
    }
    // With no time passed the two loops still run, so changed settings and moved transforms reach
    // the world anyway.
    if (dt > 0.0f) world_.Step(dt);
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(agents[i + kAhead]->transform_);
        agents[i]->PullTransform(world_);
    }
}

void NavAgent::ApplyParams(NavWorld& world) {
    NavAgentParams p;
    p.speed = speed;
    p.acceleration = acceleration;
    p.angularSpeed = angularSpeed;
    p.stoppingDistance = stoppingDistance;
    p.radius = radius;
    p.autoBraking = autoBraking;
    // Skips the send only if the same world got the same values and its write count has not moved,
    // which would mean settings were written by another route.
    if (sentValid_ && sentWorld_ == &world && sentAtWrites_ == world.ParamWrites() &&
        SameParams(p, sent_))
        return;
    world.SetOwnedParams(id_, p);
    sent_ = p;
    sentWorld_ = &world;
    // Read after the send, so the count compared next time already includes whatever this send did
    // to it.
    sentAtWrites_ = world.ParamWrites();
    sentValid_ = true;
}

void NavAgent::OnEnable() {
    NavSystem* sys = NavSystem::Get();
    if (!sys) return;
    transform_ = &transform();
    glm::vec3 p = transform_->position();
    id_ = sys->world().AddAgent({p.x, p.y});
    boundRuntime_ = Runtime::Current();
    boundSystem_ = sys;
    // The id is new even if the world is not, so settings sent for the previous id must not
    // suppress this send.
    sentValid_ = false;
    ApplyParams(sys->world());
    sys->world().SetEnabled(id_, true);
    sys->world().SetStopped(id_, stoppedWhileAway_);
    // Should the world have placed the agent elsewhere than the transform, the next PushTransform
    // sees the difference and sends the transform's position.
    lastWritten_ = sys->world().Position(id_);
    // Without steps in between (a pool filled and emptied), gaps must not pile up.
    if (HolesInAgents() * 2 > Agents().size()) CloseGaps();
    // Taken after any closing above, which shortens the list: 6 holes in 10 entries (12 > 10)
    // leave 4, so this agent gets index 4.
    listIndex_ = Agents().size();
    Agents().push_back(this);
}

void NavAgent::OnDisable() {
    // A hole, closed at the next step: many agents leave in one frame.
    auto& agents = Agents();
    if (listIndex_ < agents.size() && agents[listIndex_] == this) {
        agents[listIndex_] = nullptr;
        ++HolesInAgents();
    }
    // No valid index, so a second OnDisable, or one after an OnEnable that found no runtime,
    // leaves the list alone.
    listIndex_ = static_cast<std::size_t>(-1);
    if (NavSystem* sys = Runtime::Current() ? Runtime::Get().GetSystem<NavSystem>() : nullptr) {
        // Must be read before the agent is removed; OnEnable hands it to the next id, so a stopped
        // agent stays stopped across a disable.
        stoppedWhileAway_ = sys->world().IsStopped(id_);
        sys->world().RemoveAgent(id_);
    }
    id_ = {};
    boundRuntime_ = nullptr;
    boundSystem_ = nullptr;
    transform_ = nullptr;
    sentValid_ = false;
}

void NavAgent::PushTransform(NavWorld& world) {
    ApplyParams(world);
    glm::vec3 p = transform_->position();
    // Game code moved the object (knockback, pull): the agent follows and plans again.
    if (p.x != lastWritten_.x || p.y != lastWritten_.y) world.SetPosition(id_, {p.x, p.y});
}

void NavAgent::PullTransform(NavWorld& world) {
    glm::vec2 np = world.Position(id_);
    Transform& t = *transform_;
    glm::vec3 p = t.position();
    t.SetPosition({np.x, np.y, p.z});
    // Read back instead of storing `np`: PushTransform compares exactly, and a transform that
    // returned a slightly different value would look moved by game code and cause a new plan every
    // step.
    glm::vec3 written = t.position();
    lastWritten_ = {written.x, written.y};
}

NavWorld* NavAgent::World() const {
    if (id_.IsNull()) return nullptr;
    Runtime* rt = Runtime::Current();
    // Systems stay until their runtime goes, and the first one of a type stays the one found.
    if (rt && rt == boundRuntime_ && boundSystem_) return &boundSystem_->world();
    // Looks up without creating, unlike NavSystem::Get, so a mere query never installs a system.
    NavSystem* sys = rt ? rt->GetSystem<NavSystem>() : nullptr;
    return sys ? &sys->world() : nullptr;
}

namespace {
glm::vec3 To3(glm::vec2 v) {
    return {v.x, v.y, 0.0f};
}
}  // namespace

// Only x and y count. False also when the agent is disabled or has no world.
bool NavAgent::SetDestination(const glm::vec3& d) {
    NavWorld* w = World();
    return w && w->SetDestination(id_, {d.x, d.y});
}

void NavAgent::ResetPath() {
    if (NavWorld* w = World()) w->ResetPath(id_);
}

bool NavAgent::Warp(const glm::vec3& p) {
    NavWorld* w = World();
    if (!w) {
        // Without a world the object still moves, z included; otherwise x and y come from the
        // world's resulting position, even when the warp fails, and the object keeps its own z.
        transform().SetPosition(p);
        return false;
    }
    bool ok = w->Warp(id_, {p.x, p.y});
    glm::vec2 np = w->Position(id_);
    transform().SetPosition({np.x, np.y, transform().position().z});
    glm::vec3 written = transform().position();
    // Marks the jump as the agent's own, so the next step does not send it again as an outside
    // move.
    lastWritten_ = {written.x, written.y};
    return ok;
}

bool NavAgent::isStopped() const {
    NavWorld* w = World();
    return w ? w->IsStopped(id_) : stoppedWhileAway_;
}

void NavAgent::SetStopped(bool stopped) {
    if (NavWorld* w = World())
        w->SetStopped(id_, stopped);
    else
        stoppedWhileAway_ = stopped;
}

glm::vec3 NavAgent::velocity() const {
    NavWorld* w = World();
    return w ? To3(w->Velocity(id_)) : glm::vec3(0.0f);
}

glm::vec3 NavAgent::desiredVelocity() const {
    NavWorld* w = World();
    return w ? To3(w->DesiredVelocity(id_)) : glm::vec3(0.0f);
}

glm::vec3 NavAgent::destination() const {
    NavWorld* w = World();
    return w ? To3(w->Destination(id_)) : glm::vec3(0.0f);
}

// Zero is also the answer without a world, so it does not by itself prove arrival.
float NavAgent::remainingDistance() const {
    NavWorld* w = World();
    return w ? w->RemainingDistance(id_) : 0.0f;
}

bool NavAgent::hasPath() const {
    NavWorld* w = World();
    return w && w->HasPath(id_);
}

bool NavAgent::isOnNavMesh() const {
    NavWorld* w = World();
    return w && w->IsOnNavMesh(id_);
}

}  // namespace engine

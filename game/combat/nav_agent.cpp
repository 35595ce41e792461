/*
 * Keeps unit transforms and their agents in the navigation world in step. Before each update
 * CombatStepSystem runs NavigationArea::Step, which feeds outside moves into the world, advances
 * it and writes the results back. Each NavAgent registers once through Join and holds its id
 * there. Its synced_ is the last position both sides agreed on, which is how Step tells a move by
 * game code from its own.
 */
#include "game/combat/nav_agent.h"

#include <algorithm>

#include "engine/tween/tween_system.h"
#include "game/combat/nearest_combatant_index.h"

namespace game {

NavigationArea::NavigationArea()
    : world_(engine::NavMesh::Rectangle({-50.0f, -90.0f}, {50.0f, 90.0f})) {}

void NavigationArea::OnSingletonAwake() {
    CombatStepSystem::Install();
}

void NavigationArea::SetMesh(engine::NavMesh mesh) {
    world_.SetMesh(std::move(mesh));
}

void NavigationArea::Add(NavAgent* a) {
    agents_.push_back(a);
    world_.Reserve(static_cast<int>(agents_.size()));
}

// The last pointer fills the gap, so the order of agents_ is not kept. Neither Add nor Remove may
// run inside the loops of Step, which iterate this vector.
void NavigationArea::Remove(NavAgent* a) {
    auto it = std::find(agents_.begin(), agents_.end(), a);
    if (it == agents_.end()) return;
    *it = agents_.back();
    agents_.pop_back();
}

void NavigationArea::Step(float dt) {
    for (NavAgent* a : agents_) {
        if (!world_.IsEnabled(a->id_)) continue;
        const glm::vec3 p = a->transform().position();
        // Exact comparison works because synced_ holds the very value last written to the
        // transform. Depth is ignored.
        if (p.x != a->synced_.x || p.y != a->synced_.y) {
            // Moved by game code (spawn placement, knockback): follow it.
            world_.SetPosition(a->id_, glm::vec2(p));
            // Read back from the world instead of copied from p, so it holds the position the
            // world settled on.
            a->synced_ = world_.Position(a->id_);
        }
    }
    world_.Step(dt);
    for (NavAgent* a : agents_) {
        // An agent off the mesh keeps the transform it has.
        if (!world_.IsOnNavMesh(a->id_)) continue;
        const glm::vec2 p = world_.Position(a->id_);
        engine::Transform& t = a->transform();
        const glm::vec3 cur = t.position();
        if (p.x != cur.x || p.y != cur.y) t.SetPosition({p, cur.z});
        a->synced_ = p;
    }
}

// ---- NavAgent

engine::NavWorld* NavAgent::World() const {
    NavigationArea* a = area_.Get();
    return a ? &a->world_ : nullptr;
}

void NavAgent::Join() {
    // id_ stays set after the area is gone, so an agent that has joined once does not join again.
    if (area_ || !id_.IsNull()) return;
    NavigationArea* a = NavigationArea::Instance();
    if (!a) return;
    area_ = a;
    synced_ = glm::vec2(transform().position());
    id_ = a->world_.AddAgent(synced_, params);
    // Registered but idle until OnEnable switches it on.
    a->world_.SetEnabled(id_, false);
    a->Add(this);
}

void NavAgent::Awake() {
    Join();
}

void NavAgent::OnEnable() {
    // Tried again here because the area may not have existed yet at Awake.
    Join();
    if (engine::NavWorld* w = World()) {
        w->SetEnabled(id_, true);
        // If the transform was moved while disabled, it now differs from synced_, and the next
        // Step carries that move into the world.
        synced_ = w->Position(id_);
    }
}

void NavAgent::OnDisable() {
    if (engine::NavWorld* w = World()) w->SetEnabled(id_, false);
}

void NavAgent::OnDestroy() {
    NavigationArea* a = area_.Get();
    if (!a) return;
    a->world_.RemoveAgent(id_);
    a->Remove(this);
    area_.Reset();
}

bool NavAgent::isOnNavMesh() const {
    const engine::NavWorld* w = World();
    return w && isActiveAndEnabled() && w->IsOnNavMesh(id_);
}
bool NavAgent::isStopped() const {
    const engine::NavWorld* w = World();
    return !w || w->IsStopped(id_);
}
void NavAgent::SetStopped(bool stopped) {
    if (engine::NavWorld* w = World()) w->SetStopped(id_, stopped);
}
float NavAgent::speed() const {
    const engine::NavWorld* w = World();
    return w ? w->Speed(id_) : params.speed;
}
// Also stored in params, so a speed set before joining reaches the world through AddAgent.
void NavAgent::SetSpeed(float v) {
    params.speed = v;
    if (engine::NavWorld* w = World()) w->SetSpeed(id_, v);
}
float NavAgent::radius() const {
    const engine::NavWorld* w = World();
    return w ? w->Radius(id_) : params.radius;
}
void NavAgent::SetRadius(float v) {
    params.radius = v;
    if (engine::NavWorld* w = World()) w->SetRadius(id_, v);
}
glm::vec2 NavAgent::velocity() const {
    const engine::NavWorld* w = World();
    return w && isActiveAndEnabled() ? w->Velocity(id_) : glm::vec2(0.0f);
}
bool NavAgent::SetDestination(const glm::vec3& destination) {
    engine::NavWorld* w = World();
    return w && isActiveAndEnabled() && w->SetDestination(id_, glm::vec2(destination));
}
// The transform follows the world's answer even when placement fails, and keeps its own z.
// Updating synced_ stops the next Step from taking the jump for an outside move.
bool NavAgent::Warp(const glm::vec3& position) {
    engine::NavWorld* w = World();
    if (!w) return false;
    const bool placed = w->Warp(id_, glm::vec2(position));
    synced_ = w->Position(id_);
    engine::Transform& t = transform();
    t.SetPosition({synced_, t.position().z});
    return placed;
}

// ---- CombatStepSystem

void CombatStepSystem::Tick(engine::Runtime& rt, engine::SystemStage stage) {
    // Positions are marked stale after the step, so that queries during the update see the moved
    // units, and once more after routines, which may move units too.
    if (stage == engine::SystemStage::PreUpdate) {
        if (NavigationArea* area = NavigationArea::Instance()) area->Step(rt.time.deltaTime());
        CombatQueries::MarkPositionsStale();
    } else if (stage == engine::SystemStage::AfterRoutines) {
        CombatQueries::MarkPositionsStale();
    }
}

void CombatStepSystem::Install() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    if (!rt->GetSystem<CombatStepSystem>()) rt->AddSystem(std::make_unique<CombatStepSystem>());
    // Hits start tweens from inside physics messages, where a system may not be added.
    engine::TweenSystem::Get();
}

}  // namespace game

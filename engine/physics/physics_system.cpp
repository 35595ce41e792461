// The system itself: construction, the frame (sync, step, write back, deliver), the layer
// matrix and the diagnostics. The other concerns live beside it; see physics_internal.h.
#include "engine/physics/physics_system.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

// The physics systems alive on this thread, so a component can tell whether its system is gone.
thread_local std::vector<PhysicsSystem*> gSystems;
thread_local uint32_t gNextSystemId = 0;

}  // namespace

PhysicsSystem* detail::SystemById(uint32_t id) {
    if (id == 0) return nullptr;
    for (auto* s : gSystems)
        if (s->id() == id) return s;
    return nullptr;
}

// ---- Impl -------------------------------------------------------------------------------------

PhysicsSystem::Impl::Impl(PhysicsSystem* s) : self(s) {
    NewWorld();
    colliders.reserve(256);
    bodies.reserve(256);
    events.reserve(256);
    delivering.reserve(256);
}

void PhysicsSystem::Impl::NewWorld() {
    world.reset();
    world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetContactListener(this);
    world->SetContactFilter(this);
    // Sleeping bodies stop updating their contacts, and bodies moved by transforms must not.
    world->SetAllowSleeping(false);
    // Discrete collision, as our speeds stay far below a shape's size per step; the TOI pass
    // walks every contact each step.
    world->SetContinuousPhysics(false);
}

void PhysicsSystem::Impl::RenewIfEmpty() {
    if (inDelivery || !world || world->GetBodyCount() != 0) return;
    for (const auto& n : colliders)
        if (n) return;
    for (const auto& b : bodies)
        if (b) return;
    colliders.clear();
    bodies.clear();
    holes = false;
    pairs = {};
    staleKeys.clear();
    events.clear();
    ClearGrid();
    triggerPairs.clear();
    ClearTouched();
    NewWorld();
}

PhysicsSystem::Impl::~Impl() {
    // Components outlive their system here (a scene kept past its runtime): unhook them.
    for (auto& n : colliders)
        if (n) n->collider->node_ = nullptr;
    for (auto& b : bodies)
        if (b && b->rb) b->rb->node_ = nullptr;
}

// ---- PhysicsSystem ----------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : id_(++gNextSystemId) {
    impl_ = std::make_unique<Impl>(this);
    ResetLayerCollisions();
    gSystems.push_back(this);
}

PhysicsSystem::~PhysicsSystem() {
    std::erase(gSystems, this);
    impl_.reset();
}

PhysicsSystem* PhysicsSystem::Get() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (auto* s = rt->GetSystem<PhysicsSystem>()) return s;
    return rt->AddSystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem& PhysicsSystem::Install(Runtime& rt) {
    if (auto* s = rt.GetSystem<PhysicsSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<PhysicsSystem>());
}

void PhysicsSystem::Tick(Runtime& rt, SystemStage stage) {
    if (stage != SystemStage::PreUpdate) return;
    Simulate(rt.time.deltaTime());
}

void PhysicsSystem::Simulate(float dt) {
    Impl& I = *impl_;
    const bool step = dt > 0.0f && std::isfinite(dt);
    I.Sync(true, step ? dt : 0.0f);
    if (step) {
        // Triggers where the step starts, as Box2D's own contact pass would see them; their
        // messages go before those of solid contacts.
        I.UpdateTriggers();
        if (I.boxBodies > 0) I.world->Step(dt, kVelocityIterations, kPositionIterations);
        I.WriteBack();
        I.ResolveStale();
    }
    I.Deliver();
}

void PhysicsSystem::SyncTransforms() {
    impl_->Sync(true, 0.0f);
}

void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        Log::Error("Physics", "SetLayerCollision: layer " + std::to_string(a) + " or " +
                                  std::to_string(b) + " is outside 0.." +
                                  std::to_string(Layers::kCount - 1));
        return;
    }
    auto& m = impl_->masks;
    if (collide) {
        m[a] |= uint16_t(1u << b);
        m[b] |= uint16_t(1u << a);
    } else {
        m[a] &= uint16_t(~(1u << b));
        m[b] &= uint16_t(~(1u << a));
    }
    ++impl_->filterEpoch;
}

bool PhysicsSystem::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return (impl_->masks[a] >> b) & 1u;
}

void PhysicsSystem::ResetLayerCollisions() {
    impl_->masks.fill(0xFFFF);
    const int units[] = {Layers::kPlayer, Layers::kEnemy};
    const int bullets[] = {Layers::kPlayerBullet, Layers::kEnemyBullet};
    const int board[] = {Layers::kGrid, Layers::kCard};
    SetLayerCollision(Layers::kPlayer, Layers::kPlayerBullet, false);
    SetLayerCollision(Layers::kEnemy, Layers::kEnemyBullet, false);
    for (int x : bullets)
        for (int y : bullets)
            SetLayerCollision(x, y, false);
    // Cells and cards are found by queries; they never need contacts with units or each other.
    for (int x : board) {
        for (int u : units)
            SetLayerCollision(x, u, false);
        for (int y : board)
            SetLayerCollision(x, y, false);
    }
}

int PhysicsSystem::bodyCount() const {
    return impl_->world->GetBodyCount();
}
int PhysicsSystem::contactCount() const {
    return impl_->world->GetContactCount();
}
int PhysicsSystem::touchingPairCount() const {
    return static_cast<int>(impl_->pairs.size() + impl_->triggerPairs.size());
}

}  // namespace engine

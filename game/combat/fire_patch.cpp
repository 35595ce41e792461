/*
 * Runs one pooled ground fire from lighting to burn-out. Ignite overwrites the state left from the
 * previous use, shows the flames and bites at once; Update then counts the burn down and triggers
 * the later bites. Each bite gathers its targets afresh, so units can walk in or out between
 * bites. The burning flag gates Update, and BurnOut clears it before giving the object back.
 */
#include "game/combat/fire_patch.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/bullet_base_class.h"
#include "game/combat/character_handler.h"
#include "game/core/match_phase.h"
#include "game/core/pool_manager.h"

namespace game {

std::vector<engine::Ref<engine::Component>> FirePatch::OpponentsInCircle(glm::vec2 center,
                                                                         float radius,
                                                                         CharacterTeam team) {
    std::vector<engine::Ref<engine::Component>> out;
    // A copy of everything in the circle, taken before anyone dies of it.
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(center, radius)) {
        if (!c) continue;
        IDamagable* d = BulletBaseClass::DamagableOn(c->gameObject());
        if (!d || d->Team() == team || !d->isAlive()) continue;
        auto* comp = dynamic_cast<engine::Component*>(d);
        // One damagable can be reached through several colliders; without this check it would be
        // bitten once per collider.
        if (comp &&
            std::none_of(out.begin(), out.end(), [comp](const auto& r) { return r.Get() == comp; }))
            out.emplace_back(comp);
    }
    return out;
}

void FirePatch::Ignite(CharacterTeam team, float damage, float radius, float seconds, bool critical,
                       CharacterHandler* thrower, uint32_t throwerLife) {
    team_ = team;
    damage_ = std::max(0.0f, damage);
    radius_ = radius;
    left_ = seconds;
    critical_ = critical;
    thrower_ = thrower;
    throwerLife_ = throwerLife;
    untilTick_ = 0;  // the first bite comes as it lands
    // A fire with nothing to burn still goes through BurnOut, so its pooled object is handed back
    // and no fire is tallied.
    burning_ = radius > 0.0f && seconds > 0.0f;
    if (!burning_) {
        BurnOut();
        return;
    }
    if (PoolManager* pm = PoolManager::Instance()) ++pm->shotTally.fires;
    if (engine::ParticleSystem* p = flames.Get()) {
        p->shapeRadius = radius * 0.8f;
        p->Play(true);
    }
    if (engine::SpriteRenderer* g = glow.Get()) {
        g->size = glm::vec2(2.0f * radius);
        g->SetEnabled(true);
    }
    Tick();
}

CombatEntity* FirePatch::Attacker() const {
    CharacterHandler* t = thrower_.Get();
    // The life id tells a reused unit from the one that threw. On a mismatch the bite still lands,
    // with no attacker.
    if (!t || t->lifeId() != throwerLife_ || !t->isAlive()) return nullptr;
    return t->AsAttacker();
}

void FirePatch::Update() {
    if (!burning_) return;
    // A fire belongs to its fight: once the wave is cleared (the reward, the advance) or the
    // match is over it goes out, so it can never decide a match behind the reward panel.
    if (const MatchPhase* phase = MatchPhase::Current();
        phase && (phase->gameOver || phase->state == GameState::Powerups ||
                  phase->state == GameState::Transitioning)) {
        BurnOut();
        return;
    }
    const float dt = engine::DeltaTime();
    left_ -= dt;
    untilTick_ -= dt;
    // A bite is due at every half second of the burn, none at its very end.
    if (untilTick_ <= 0.0f && left_ > 1e-4f) Tick();
    // The small tolerance absorbs rounding from repeated subtraction. A 3 second burn bites at 0,
    // 0.5 and so on to 2.5: six bites of half the damage, three times the damage in total.
    if (left_ <= 1e-4f) BurnOut();
}

void FirePatch::Tick() {
    // Adding rather than assigning carries a late frame's overshoot: at -0.02 the next bite is due
    // in 0.48 seconds.
    untilTick_ += kTickSeconds;
    const float bite = damage_ * kTickSeconds;
    if (bite <= 0.0f) return;
    CombatEntity* attacker = Attacker();
    PoolManager* pm = PoolManager::Instance();
    for (const auto& r : OpponentsInCircle(glm::vec2(transform().position()), radius_, team_))
        if (auto* d = dynamic_cast<IDamagable*>(r.Get()); d && d->isAlive()) {
            d->TakeDamage(bite, attacker, critical_);
            if (pm) ++pm->shotTally.burnHits;
        }
}

void FirePatch::BurnOut() {
    burning_ = false;
    if (engine::ParticleSystem* p = flames.Get())
        p->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    if (engine::SpriteRenderer* g = glow.Get()) g->SetEnabled(false);
    // An object already inactive is not returned from here, which avoids a second return to the
    // pool.
    if (!gameObject().activeSelf()) return;
    if (PoolManager* pm = PoolManager::Instance(); pm && pm->FireEffectPool)
        pm->FireEffectPool->Return(&gameObject());
    else
        gameObject().SetActive(false);
}

void FirePatch::OnDisable() {
    burning_ = false;
}

}  // namespace game

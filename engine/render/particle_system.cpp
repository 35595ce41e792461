/*
 * Runs an emitter as a small state machine around a pool of particles. Play arms a cycle by
 * resetting the clock, delay, fractional emission and burst counters; Simulate then ages and moves
 * the pool, works out how many particles are due and hands that number to Spawn. Emit reaches
 * Spawn directly, without touching the playback flags. Random values come from one stream, which
 * must be seeded before the first Spawn, so both Play and Emit see to that.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Applies fn to this system first, then to the child systems found; the check against this keeps
// fn from running twice here if the search returns this system too.
template <typename Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    fn(*this);
    if (!withChildren) return;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* ps : all)
        if (ps != this) fn(*ps);
}

void ParticleSystem::SeedIfNeeded() {
    // An unchanged seed leaves the stream where it is, so a replay continues the random sequence
    // instead of repeating it.
    if (seeded_ && seededWith_ == randomSeed) return;
    seeded_ = true;
    seededWith_ = randomSeed;
    rng_.Seed(randomSeed ? randomSeed
                         : 0x9E3779B97F4A7C15ull ^ (instanceId() * 0xBF58476D1CE4E5B9ull));
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // Resuming keeps the cycle clock, remaining delay, burst counters and emitting_ as Pause
        // left them; only a fresh start below resets them.
        if (ps.paused_) {
            ps.paused_ = false;
            ps.playing_ = true;
            return;
        }
        if (ps.playing_) return;
        ps.SeedIfNeeded();
        ps.playing_ = true;
        ps.emitting_ = true;
        ps.cycleTime_ = 0.0f;
        ps.delayLeft_ = std::max(0.0f, ps.startDelay);
        ps.emitAccumulator_ = 0.0f;
        ps.burstFired_.assign(ps.bursts.size(), 0);
        ps.particles_.reserve(static_cast<size_t>(std::max(0, ps.maxParticles)));
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.emitting_ = false;
        ps.paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Restart(bool withChildren) {
    // Stopping has to come first: Play returns early on a playing system and merely resumes a
    // paused one.
    Stop(withChildren, ParticleStopBehavior::StopEmittingAndClear);
    Play(withChildren);
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        if (!ps.playing_) return;
        ps.playing_ = false;
        ps.paused_ = true;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || paused_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    std::vector<ParticleSystem*> all;
    const_cast<GameObject&>(gameObject()).GetComponentsInChildren<ParticleSystem>(all, true);
    // Children are asked with false because the search has already gathered them, so each answers
    // only for itself.
    for (ParticleSystem* ps : all)
        if (ps != this && ps->IsAlive(false)) return true;
    return false;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Only this system is started; child systems have their own OnEnable and playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Emit(int count) {
    SeedIfNeeded();
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    // Requests beyond the cap are dropped, not queued: with maxParticles 256 and 250 alive, a
    // count of 10 spawns 6. Lowering the cap below the live count makes room negative, and nothing
    // spawns.
    const int room = maxParticles - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = simulationSpace == ParticleSpace::World;
    const Transform& t = transform();
    // World particles get the emitter's rotation baked into their velocity at birth, so turning
    // the emitter later does not bend their path. Local ones stay unrotated here and go through
    // the transform when their world position is asked for.
    const glm::quat rot = world ? t.rotation() : glm::quat(1, 0, 0, 0);
    // Normalizing a zero vector would give NaN, so a zero direction falls back to up.
    const glm::vec3 baseDir =
        glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    for (int i = 0; i < count; ++i) {
        Particle p;
        glm::vec3 local(0.0f);
        glm::vec3 dir = baseDir;
        if (shape != ParticleShape::Point && shapeRadius > 0.0f) {
            glm::vec2 d = rng_.InsideUnitCircle() * shapeRadius;
            local = glm::vec3(d, 0.0f);
        }
        if (shape == ParticleShape::Circle) {
            float len = glm::length(glm::vec2(local));
            // At the disc's centre, or with a zero radius, there is no outward direction to
            // normalize, so a random angle is used.
            if (len > 1e-6f) {
                dir = glm::vec3(glm::vec2(local) / len, 0.0f);
            } else {
                float a = glm::radians(rng_.Range(0.0f, 360.0f));
                dir = glm::vec3(std::cos(a), std::sin(a), 0.0f);
            }
        } else {
            // The spread turns the direction about the z axis only, giving a flat fan in the xy
            // plane.
            float a = glm::radians(rng_.Range(-spreadAngle, spreadAngle));
            float c = std::cos(a), s = std::sin(a);
            dir = glm::vec3(dir.x * c - dir.y * s, dir.x * s + dir.y * c, dir.z);
        }
        float speed = rng_.Range(startSpeedMin, startSpeedMax);
        // The floor keeps the age / lifetime divisions in the colour and size code away from zero.
        p.lifetime = std::max(1e-4f, rng_.Range(startLifetimeMin, startLifetimeMax));
        p.startSize = rng_.Range(startSizeMin, startSizeMax);
        p.rotation = rng_.Range(startRotationMin, startRotationMax);
        p.angularVelocity = rng_.Range(angularVelocityMin, angularVelocityMax);
        p.startColor = glm::mix(startColor, startColorAlt, rng_.Value());
        if (world) {
            p.position = t.TransformPoint(local);
            p.velocity = rot * dir * speed;
        } else {
            p.position = local;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f) return;
    // Age and move what is alive.
    glm::vec3 g = gravity;
    // Gravity is given in world axes, so it is turned into the emitter's frame when velocities are
    // local.
    if (simulationSpace == ParticleSpace::Local) g = glm::inverse(transform().rotation()) * g;
    // With drag 2 and dt 0.1, 0.8 of the velocity is kept; the clamp makes a large drag * dt stop
    // the particle instead of reversing it.
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    // Survivors are compacted in place in their old order; w never passes r, so no unread particle
    // is overwritten.
    size_t w = 0;
    for (size_t r = 0; r < particles_.size(); ++r) {
        Particle p = particles_[r];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (emitting_) {
        float step = dt;
        // A delay that ends mid-step leaves the remainder for emission: 0.03 s left with dt 0.05
        // emits for 0.02 s.
        if (delayLeft_ > 0.0f) {
            float d = std::min(delayLeft_, step);
            delayLeft_ -= d;
            step -= d;
        }
        if (delayLeft_ <= 0.0f) {
            const float t1 = cycleTime_ + step;
            // The fraction carries over between steps: rate 10 at dt 0.016 adds 0.16 a step, so
            // the seventh step reaches 1.12, emits one and keeps 0.12.
            emitAccumulator_ += std::max(0.0f, rateOverTime) * step;
            int n = static_cast<int>(std::floor(emitAccumulator_));
            emitAccumulator_ -= static_cast<float>(n);
            for (size_t i = 0; i < bursts.size(); ++i) {
                const ParticleBurst& b = bursts[i];
                if (burstFired_.size() <= i) burstFired_.resize(bursts.size(), 0);
                int& fired = burstFired_[i];
                const bool unlimited = b.cycles <= 0;
                // Firing k is due at time + k * interval, and the loop catches up on all that a
                // long step covers: time 0, interval 0.5 and t1 0.6 fire twice if cycles allows.
                // The interval floor makes the due time advance, so an unlimited burst still runs
                // past t1 or the duration and ends.
                while ((unlimited || fired < b.cycles) &&
                       b.time + static_cast<float>(fired) * std::max(b.interval, 1e-3f) <= t1 &&
                       b.time + static_cast<float>(fired) * std::max(b.interval, 1e-3f) <
                           duration + 1e-6f) {
                    n += b.count;
                    ++fired;
                }
            }
            // Spawning follows the movement pass, so new particles first appear at age zero where
            // they were born.
            Spawn(n);
            cycleTime_ = t1;
            if (cycleTime_ >= duration) {
                if (loop && duration > 0.0f) {
                    // The overshoot is kept so looping does not drift: 1.02 s into a 1 s cycle
                    // becomes 0.02.
                    cycleTime_ = std::fmod(cycleTime_, duration);
                    std::fill(burstFired_.begin(), burstFired_.end(), 0);
                } else {
                    cycleTime_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    // emitting_ stays set through the start delay, so an empty system that is still waiting does
    // not count as finished.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

glm::vec4 ParticleSystem::ParticleColor(const Particle& p) const {
    if (!colorOverLifetime) return p.startColor;
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startColor * glm::mix(colorStart, colorEnd, t);
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Linear in age: startSize 2 with multiplier 0.5 gives 1.5 at half the lifetime.
    return p.startSize * (1.0f + (endSizeMultiplier - 1.0f) * t);
}

glm::vec3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position
                                                   : transform().TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return {transform().position(), glm::vec3(0.0f)};
    Bounds b{ParticleWorldPosition(particles_[0]), glm::vec3(0.0f)};
    float maxSize = 0.0f;
    for (auto& p : particles_) {
        b.Encapsulate(ParticleWorldPosition(p));
        maxSize = std::max(maxSize, ParticleSize(p));
    }
    b.extents += glm::vec3(maxSize * 0.5f, maxSize * 0.5f, 0.0f);
    return b;
}

}  // namespace engine

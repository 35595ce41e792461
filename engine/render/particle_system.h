// A small particle emitter simulated headless and deterministically (its own seeded Rng, so
// effects never disturb the game's random stream). The frontend draws each live particle as
// a tinted circle, or as `sprite` when set. Under a canvas it is drawn with the canvas and all
// values (positions, speeds, sizes) are in UI units.
//
// Playback follows the usual emitter rules: Play starts a cycle of `duration` seconds that
// emits `rateOverTime` particles per second plus the bursts; a non-looping system stops
// emitting at the end of the cycle and stops playing once its last particle has died.
// Stop() ends emission at once (isPlaying turns false) and lets live particles finish, or
// clears them with StopBehavior::StopEmittingAndClear. The RenderSystem advances every
// registered system once a step, in SystemStage::Late.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/random.h"
#include "engine/render/renderer.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.0f};  // world (or UI world) space, or local when simulating locally
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float rotation = 0.0f;  // degrees
    float angularVelocity = 0.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
    int cycles = 1;          // how many times it fires (0 = every interval while looping)
    float interval = 0.01f;  // between repeats
};

enum class ParticleShape : uint8_t {
    Point,   // all from the emitter position, directions within spreadAngle around `direction`
    Circle,  // from a disc of shapeRadius in the xy plane, moving outwards
    Cone,    // from a disc of shapeRadius, directions within spreadAngle around `direction`
};

enum class ParticleSpace : uint8_t { Local, World };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

class ParticleSystem final : public Renderer {
  public:
    ParticleSystem() : Renderer(RendererKind::Particles) {}

    // -- main ------------------------------------------------------------------------------
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;  // Play() the first time it is enabled
    float startDelay = 0.0f;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
    float startSizeMin = 1.0f, startSizeMax = 1.0f;
    float startRotationMin = 0.0f, startRotationMax = 0.0f;      // degrees
    float angularVelocityMin = 0.0f, angularVelocityMax = 0.0f;  // degrees per second
    glm::vec4 startColor{1.0f};
    glm::vec4 startColorAlt{1.0f};  // each particle picks a random blend of the two colours
    glm::vec3 gravity{0.0f};        // acceleration, world units per s^2 (e.g. (0,-9.81,0))
    float drag = 0.0f;              // velocity loses this fraction per second
    int maxParticles = 256;
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool useUnscaledTime = false;
    // -- emission --------------------------------------------------------------------------
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // -- shape -----------------------------------------------------------------------------
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.0f;
    float spreadAngle = 25.0f;              // degrees either side of `direction`
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // in the emitter's local space
    // -- over lifetime ---------------------------------------------------------------------
    bool colorOverLifetime = false;  // multiplies startColor by lerp(colorStart, colorEnd, t)
    glm::vec4 colorStart{1.0f};
    glm::vec4 colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    float endSizeMultiplier = 1.0f;  // size goes from startSize to startSize * this
    // -- look ------------------------------------------------------------------------------
    std::string sprite;  // empty = a filled circle
    // Seeds its own random stream at the first Play (and at a Play after this changed); 0
    // derives the seed from the object's id (deterministic for a run).
    uint64_t randomSeed = 0;

    // Controls. `withChildren` applies the same call to particle systems in the children.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Stop + Clear + Play.
    void Restart(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Spawns `count` particles at once (ignores playback state).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing, or particles still alive (with children: any of them).
    bool IsAlive(bool withChildren = true) const;
    float cycleTime() const { return cycleTime_; }  // seconds into the current cycle
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Current colour and size of a particle (with the over-lifetime modules).
    glm::vec4 ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;
    // Where a particle is drawn in world (or UI world) space, whatever the simulation space.
    glm::vec3 ParticleWorldPosition(const Particle& p) const;

    // One simulation step (RenderSystem; tests may call it directly).
    void Simulate(float dt);
    Bounds bounds() const override;

  protected:
    // Enabling plays when playOnAwake (pooled effects restart on reuse); disabling stops and
    // clears.
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Spawn(int count);
    void SeedIfNeeded();
    template <typename Fn>
    void ForEach(bool withChildren, Fn&& fn);

    std::vector<Particle> particles_;
    Rng rng_;
    float cycleTime_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::vector<int> burstFired_;  // per burst: times fired this cycle
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool seeded_ = false;
    uint64_t seededWith_ = 0;
};

}  // namespace engine

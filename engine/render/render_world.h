// The registry of everything drawn in the world, and the RenderSystem that advances trails and
// particles. Renderers register themselves while active and enabled, so the frontend can walk
// them without scanning the scene. One registry per thread (like the object registry), so it
// works with or without a RenderSystem on the runtime; without one, trails and particles
// simply do not advance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer;
class TrailRenderer;
class ParticleSystem;

struct RenderStats {
    int sprites = 0;  // enabled sprite renderers (world and canvas)
    int lines = 0;
    int trails = 0;
    int particleSystems = 0;
    int particles = 0;  // live particles over all systems
    int cameras = 0;
    int canvases = 0;
    int uiGraphics = 0;  // enabled images and texts
};

class RenderWorld {
  public:
    static RenderWorld& Get();

    // Every registered renderer (active and enabled), in no particular order.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // The world renderers (not under a canvas) sorted back to front by layer, order, y
    // (higher first), enable sequence. `out` is cleared first; reuse it to avoid allocating.
    void CollectSorted(std::vector<Renderer*>& out) const;
    RenderStats stats() const;

    // Named numbers for a debug overlay ("units", "projectiles"... set by the game).
    void SetDebugCounter(std::string_view name, int value);
    const std::vector<std::pair<std::string, int>>& debugCounters() const { return counters_; }

    // Advances trails and particles by one step (called by RenderSystem).
    void Advance(float dt, float unscaledDt, double gameTime);

    // Renderer hooks.
    void Register(Renderer* r);
    void Unregister(Renderer* r);

  private:
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> advancing_;  // the registered trails and particle systems
    std::vector<Renderer*> scratch_;
    std::vector<std::pair<std::string, int>> counters_;
    uint64_t nextSequence_ = 1;
};

// Ticks RenderWorld::Advance at SystemStage::Late (after LateUpdate, so trails record final
// positions).
class RenderSystem final : public System {
  public:
    void Tick(Runtime& rt, SystemStage stage) override;
};

}  // namespace engine

/*
 * Keeps the per-thread list of enabled renderers and serves it to drawing, statistics and the
 * simulation step. Register and Unregister maintain two arrays, one of all renderers and one of
 * those that change over time, with each renderer storing its own slot in both so removal needs no
 * search. Those slots must stay in step with the arrays. RenderSystem drives Advance from the
 * runtime's clock, while CollectSorted builds the draw order on demand.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

RenderWorld& RenderWorld::Get() {
    thread_local RenderWorld world;
    return world;
}

namespace {
bool Advances(const Renderer* r) {
    return r->kind() == RendererKind::Trail || r->kind() == RendererKind::Particles;
}
}  // namespace

void RenderWorld::Register(Renderer* r) {
    // A non-negative slot means already registered, so a repeated call keeps its sequence number.
    // Re-enabling takes a new one and moves the renderer behind its equals in the tie-break.
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(renderers_.size());
    r->sequence_ = nextSequence_++;
    renderers_.push_back(r);
    if (Advances(r)) {
        r->advanceIndex_ = static_cast<int>(advancing_.size());
        advancing_.push_back(r);
    }
}

void RenderWorld::Unregister(Renderer* r) {
    int i = r->registryIndex_;
    // The slot must really hold r, so a renderer absent from this thread's registry is left
    // untouched.
    if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[size_t(i)] != r) return;
    // The last entry fills the gap: removing slot 1 of 4 moves slot 3 there. If r is itself last,
    // its index is briefly rewritten, which is why the reset to -1 comes afterwards.
    renderers_[size_t(i)] = renderers_.back();
    renderers_[size_t(i)]->registryIndex_ = i;
    renderers_.pop_back();
    r->registryIndex_ = -1;
    if (const int a = r->advanceIndex_;
        a >= 0 && a < static_cast<int>(advancing_.size()) && advancing_[size_t(a)] == r) {
        advancing_[size_t(a)] = advancing_.back();
        advancing_[size_t(a)]->advanceIndex_ = a;
        advancing_.pop_back();
    }
    r->advanceIndex_ = -1;
}

namespace {
struct SortKey {
    int layer;
    int order;
    float y;
    uint64_t seq;
    // Sequence numbers are unique within a registry, so equal layer, order and y still give a
    // fixed order although std::sort is not stable.
    bool operator<(const SortKey& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (order != o.order) return order < o.order;
        if (y != o.y) return y > o.y;  // higher (further up the board) draws first
        return seq < o.seq;
    }
};
SortKey KeyOf(const Renderer* r) {
    return {r->sortingLayer, r->sortingOrder, r->transform().position().y, r->enableSequence()};
}
}  // namespace

void RenderWorld::CollectSorted(std::vector<Renderer*>& out) const {
    out.clear();
    for (Renderer* r : renderers_)
        if (!r->canvas()) out.push_back(r);
    std::sort(out.begin(), out.end(),
              [](const Renderer* a, const Renderer* b) { return KeyOf(a) < KeyOf(b); });
}

RenderStats RenderWorld::stats() const {
    RenderStats s;
    for (const Renderer* r : renderers_) {
        switch (r->kind()) {
            case RendererKind::Sprite:
                ++s.sprites;
                break;
            case RendererKind::Line:
                ++s.lines;
                break;
            case RendererKind::Trail:
                ++s.trails;
                break;
            case RendererKind::Particles:
                ++s.particleSystems;
                s.particles += static_cast<const ParticleSystem*>(r)->particleCount();
                break;
        }
    }
    s.cameras = Camera::allCamerasCount();
    s.canvases = static_cast<int>(Canvas::AllCanvases().size());
    s.uiGraphics = Graphic::enabledCount();
    return s;
}

void RenderWorld::SetDebugCounter(std::string_view name, int value) {
    for (auto& [n, v] : counters_)
        if (n == name) {
            v = value;
            return;
        }
    counters_.emplace_back(std::string(name), value);
}

void RenderWorld::Advance(float dt, float unscaledDt, double gameTime) {
    // Only trails and particles advance; each works on its own state, so their order is free.
    // Simulation may enable or disable renderers (a child effect): iterate over a copy.
    scratch_.assign(advancing_.begin(), advancing_.end());
    for (Renderer* r : scratch_) {
        // A renderer disabled earlier in this pass has slot -1 and is skipped; one enabled during
        // it is not in the copy and waits for the next step.
        if (r->registryIndex_ < 0) continue;
        if (r->kind() == RendererKind::Trail) {
            // Trails take absolute game time because their points store birth times, whereas
            // particles accumulate age from a step length.
            static_cast<TrailRenderer*>(r)->Record(gameTime);
        } else if (r->kind() == RendererKind::Particles) {
            auto* ps = static_cast<ParticleSystem*>(r);
            ps->Simulate(ps->useUnscaledTime ? unscaledDt : dt);
        }
    }
}

void RenderSystem::Tick(Runtime& rt, SystemStage stage) {
    if (stage != SystemStage::Late) return;
    RenderWorld::Get().Advance(rt.time.deltaTime(), rt.time.unscaledDeltaTime(), rt.time.time());
}

}  // namespace engine

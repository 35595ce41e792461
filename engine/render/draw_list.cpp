/*
 * Flattens the scene into one ordered list of screen-space draw commands. BuildFrameDrawList runs
 * the present hooks, clears the list, then has a per-thread Builder append the sorted world
 * followed by the screen canvases, and finally fills in letterbox bars and fade. Position in the
 * command vector is the draw order, so the sequence of these calls matters. Polylines and
 * particles put their points in shared arrays and refer to them by index range, while commands
 * point at live components, so a list is valid only as long as those components are.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/present_hooks.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_walker.h"

namespace engine {

// Clearing the vectors keeps their capacity, which lets a reused list stop allocating. Bars and
// fade are zeroed because the build sets them only under certain conditions.
void FrameDrawList::Clear() {
    commands.clear();
    polylinePoints.clear();
    particles.clear();
    letterbox[0] = letterbox[1] = glm::vec4(0.0f);
    fadeAlpha = 0.0f;
}

namespace {

// corners: bottom-left, top-left, top-right, bottom-right of the source, in screen pixels.
ScreenQuad MakeQuad(const glm::vec2 c[4], bool& mirrored) {
    ScreenQuad q;
    for (int i = 0; i < 4; ++i)
        q.corners[i] = c[i];
    q.center = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    const glm::vec2 right = c[3] - c[0];
    const glm::vec2 up = c[1] - c[0];
    // Size comes from the edge lengths, so it carries no sign; mirroring has to be reported
    // separately through the flag.
    q.size = {glm::length(right), glm::length(up)};
    // On a y-down screen an unmirrored quad has right x up < 0.
    mirrored = right.x * up.y - right.y * up.x > 0.0f;
    // A mirrored quad is measured along the reversed edge, and the caller adds a horizontal flip
    // to make up for it. Example: right (-10, 0) and up (0, -10) give a cross product of 100, so
    // the quad is mirrored, the axis becomes (10, 0) and the angle 0 instead of 180.
    const glm::vec2 axis = mirrored ? -right : right;
    q.angleDegrees = q.size.x > 0.0f ? glm::degrees(std::atan2(axis.y, axis.x)) : 0.0f;
    return q;
}

// Common sort record for renderers and world-space canvases, so both can interleave; exactly one
// of the two pointers is set.
struct WorldItem {
    int layer;
    int order;
    float y;
    uint64_t seq;
    Renderer* renderer;  // or
    Canvas* canvas;
};

class Builder {
  public:
    // The builder outlives the frame, so both pointers must be replaced here before World or
    // ScreenCanvases runs.
    void Begin(FrameDrawList& out, const Camera* cam) {
        out_ = &out;
        cam_ = cam;
    }

    void World() {
        if (!cam_) return;
        RenderWorld::Get().CollectSorted(sorted_);
        items_.clear();
        for (Renderer* r : sorted_)
            items_.push_back({r->sortingLayer, r->sortingOrder, r->transform().position().y,
                              r->enableSequence(), r, nullptr});
        UiWalker::CollectRoots(canvases_, CanvasRenderMode::WorldSpace);
        // Canvases get sequence 0, so when layer, order and y tie they draw before a renderer with
        // a higher sequence; tied canvases keep their collected order because the sort is stable.
        for (Canvas* c : canvases_)
            items_.push_back(
                {c->sortingLayer, c->sortingOrder, c->transform().position().y, 0, nullptr, c});
        std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            // Larger y sorts first: an object at y = 3 is drawn before one at y = 1 and ends up
            // behind it.
            if (a.y != b.y) return a.y > b.y;
            return a.seq < b.seq;
        });
        for (const WorldItem& it : items_) {
            if (it.canvas) {
                CanvasTree(*it.canvas);
                continue;
            }
            switch (it.renderer->kind()) {
                case RendererKind::Sprite:
                    Sprite(*static_cast<SpriteRenderer*>(it.renderer));
                    break;
                case RendererKind::Line:
                    Line(*static_cast<LineRenderer*>(it.renderer));
                    break;
                case RendererKind::Trail:
                    Trail(*static_cast<TrailRenderer*>(it.renderer));
                    break;
                case RendererKind::Particles:
                    Particles(*static_cast<ParticleSystem*>(it.renderer), nullptr, UiContext{});
                    break;
            }
        }
    }

    void ScreenCanvases() {
        UiWalker::CollectRoots(canvases_, CanvasRenderMode::ScreenSpace);
        for (Canvas* c : canvases_)
            CanvasTree(*c);
    }

  private:
    // Needs a camera. World returns early without one, and canvas particles take the canvas's own
    // conversion, so screen canvases never get here with a null cam_.
    glm::vec2 ToScreen(const glm::vec3& p) const { return glm::vec2(cam_->WorldToScreenPoint(p)); }
    float PixelsPerUnit() const {
        const float u = cam_->WorldUnitsPerPixel();
        return u > 0.0f ? 1.0f / u : 0.0f;
    }

    void Sprite(const SpriteRenderer& s) {
        if (s.sprite.empty() || s.color.w <= 0.0f) return;
        glm::vec3 w[4];
        s.GetWorldCorners(w);
        glm::vec2 c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = ToScreen(w[i]);
        DrawCommand cmd;
        cmd.kind = DrawKind::Sprite;
        bool mirrored = false;
        cmd.quad = MakeQuad(c, mirrored);
        // The two flips cancel out: a sprite with flipX set on a mirrored quad is drawn unflipped.
        cmd.flipX = s.flipX != mirrored;
        cmd.flipY = s.flipY;
        cmd.color = s.color;
        cmd.sprite = &s.sprite;
        cmd.renderer = &s;
        out_->commands.push_back(cmd);
    }

    void Line(const LineRenderer& l) {
        const int n = l.positionCount();
        if (n < 2) return;
        DrawCommand cmd;
        cmd.kind = DrawKind::Polyline;
        cmd.renderer = &l;
        // An index rather than a pointer, since the shared array may reallocate as later lines and
        // trails append to it.
        cmd.first = static_cast<uint32_t>(out_->polylinePoints.size());
        cmd.count = static_cast<uint32_t>(n);
        cmd.closed = l.loop;
        cmd.color = l.startColor;
        const float ppu = PixelsPerUnit();
        for (int i = 0; i < n; ++i) {
            // The early return guarantees at least two points, so the divisor is never zero; with
            // five points, i = 1 gives 0.25.
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            out_->polylinePoints.push_back({ToScreen(l.WorldPoint(i)),
                                            glm::mix(l.startWidth, l.endWidth, t) * ppu,
                                            glm::mix(l.startColor, l.endColor, t)});
        }
        out_->commands.push_back(cmd);
    }

    void Trail(const TrailRenderer& tr) {
        const int n = tr.positionCount();
        if (n < 2) return;
        const double now = Runtime::Current() ? Runtime::Current()->time.time() : 0.0;
        DrawCommand cmd;
        cmd.kind = DrawKind::Polyline;
        cmd.renderer = &tr;
        cmd.first = static_cast<uint32_t>(out_->polylinePoints.size());
        cmd.count = static_cast<uint32_t>(n);
        cmd.color = tr.startColor;
        const float ppu = PixelsPerUnit();
        for (int i = 0; i < n; ++i) {
            // Width and colour fade by age, not by index as in Line, so unevenly timed points
            // still blend correctly.
            const float age = tr.AgeFraction(i, now);  // 0 head .. 1 tail
            out_->polylinePoints.push_back({ToScreen(tr.points()[static_cast<size_t>(i)].position),
                                            glm::mix(tr.startWidth, tr.endWidth, age) * ppu,
                                            glm::mix(tr.startColor, tr.endColor, age)});
        }
        out_->commands.push_back(cmd);
    }

    void Particles(const ParticleSystem& ps, const Canvas* canvas, const UiContext& ctx) {
        if (ps.particleCount() == 0) return;
        DrawCommand cmd;
        cmd.kind = DrawKind::Particles;
        cmd.renderer = &ps;
        cmd.canvas = canvas;
        cmd.sprite = &ps.sprite;
        cmd.clipped = ctx.clipped;
        cmd.clip = ctx.clip;
        cmd.first = static_cast<uint32_t>(out_->particles.size());
        // Pixels per unit depends on where the particles live: the frame camera for the world, the
        // scale factor under a screen-space root, else the canvas's event camera. Without an event
        // camera it stays 1.
        float scale = 1.0f;
        if (!canvas) {
            scale = PixelsPerUnit();
        } else if (canvas->rootCanvas()->renderMode == CanvasRenderMode::ScreenSpace) {
            scale = canvas->scaleFactor();
        } else if (const Camera* c = canvas->eventCamera()) {
            const float u = c->WorldUnitsPerPixel();
            scale = u > 0.0f ? 1.0f / u : 0.0f;
        }
        // Applied to canvas particles only: a particle size of 2 with scale 1.5 and lossy scale
        // 0.5 becomes 1.5 pixels.
        const float lossy = std::abs(ps.transform().lossyScale().x);
        for (const Particle& p : ps.particles()) {
            glm::vec4 color = ps.ParticleColor(p);
            color.w *= ctx.alpha;
            if (color.w <= 0.0f) continue;
            const glm::vec3 wp = ps.ParticleWorldPosition(p);
            const glm::vec2 sp = canvas ? canvas->UiWorldToScreen(wp) : ToScreen(wp);
            out_->particles.push_back(
                {sp, ps.ParticleSize(p) * scale * (canvas ? lossy : 1.0f), p.rotation, color});
        }
        // Invisible particles were skipped, so the count is what was really appended: starting at
        // 40, ten particles with three transparent give first 40, count 7. With none visible no
        // command is added.
        cmd.count = static_cast<uint32_t>(out_->particles.size()) - cmd.first;
        if (cmd.count) out_->commands.push_back(cmd);
    }

    void CanvasTree(Canvas& canvas) {
        walker_.Walk(canvas, [&](Component& c, const UiContext& ctx) {
            if (auto* ps = dynamic_cast<ParticleSystem*>(&c)) {
                Particles(*ps, &canvas, ctx);
                return;
            }
            // The walker's callback receives either a particle system or a Graphic; this unchecked
            // cast relies on that.
            auto* g = static_cast<Graphic*>(&c);
            glm::vec4 color = g->color * g->tint();
            color.w *= ctx.alpha;
            if (color.w <= 0.0f) return;
            const auto* text = dynamic_cast<const Text*>(g);
            if (text && text->text.empty()) return;
            const RectTransform* rt = g->rectTransform();
            if (!rt) return;
            glm::vec2 corners[4];
            rt->GetScreenCorners(corners);
            DrawCommand cmd;
            cmd.kind = text ? DrawKind::UiText : DrawKind::UiImage;
            bool mirrored = false;
            cmd.quad = MakeQuad(corners, mirrored);
            cmd.flipX = mirrored;
            cmd.color = color;
            cmd.graphic = g;
            cmd.canvas = &canvas;
            cmd.clipped = ctx.clipped;
            cmd.clip = ctx.clip;
            // Whatever is not Text is treated as an Image, so another Graphic type reaching this
            // walk would need its own branch.
            if (!text) cmd.sprite = &static_cast<const Image*>(g)->sprite;
            // Pixels per canvas unit along the rect's vertical axis (text height scale).
            const Rect r = rt->rect();
            // A rect 50 units high drawn 75 pixels high gives 1.5. A rect without height falls
            // back to the canvas scale factor.
            cmd.pixelScale = r.height > 0.0f ? cmd.quad.size.y / r.height : canvas.scaleFactor();
            out_->commands.push_back(cmd);
        });
    }

    FrameDrawList* out_ = nullptr;
    const Camera* cam_ = nullptr;
    std::vector<Renderer*> sorted_;
    std::vector<WorldItem> items_;
    std::vector<Canvas*> canvases_;
    UiWalker walker_;
};

}  // namespace

void BuildFrameDrawList(FrameDrawList& out, const Camera* cam) {
    // Must come before any transform is read, so that the commands use the posed positions.
    RunPresentHooks();  // rigs are posed for drawn frames only
    out.Clear();
    if (!cam) cam = Camera::main();
    out.screenWidth = Screen::width();
    out.screenHeight = Screen::height();
    out.clearColor = cam ? cam->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Scratch vectors stay warm between frames.
    thread_local Builder builder;
    builder.Begin(out, cam);
    builder.World();
    builder.ScreenCanvases();

    // Bars only frame a canvas that keeps its reference shape; one that expands covers them.
    bool letterboxed = false;
    for (const Canvas* c : Canvas::AllCanvases())
        letterboxed =
            letterboxed || (c->isRootCanvas() && c->renderMode == CanvasRenderMode::ScreenSpace &&
                            !c->expandToScreen);
    const float s = ReferenceScale();
    const glm::vec2 o = ReferenceOffset();
    const float w = static_cast<float>(out.screenWidth), h = static_cast<float>(out.screenHeight);
    // An offset of half a pixel or less gets no bars. For a 1000 pixel wide window with an offset
    // of 100 and a scaled reference width of 800, the right bar starts at 900 and is 100 wide.
    if (letterboxed && o.x > 0.5f) {
        out.letterbox[0] = {0.0f, 0.0f, o.x, h};
        out.letterbox[1] = {o.x + Canvas::kReferenceWidth * s, 0.0f,
                            w - (o.x + Canvas::kReferenceWidth * s), h};
    } else if (letterboxed && o.y > 0.5f) {
        out.letterbox[0] = {0.0f, 0.0f, w, o.y};
        out.letterbox[1] = {0.0f, o.y + Canvas::kReferenceHeight * s, w,
                            h - (o.y + Canvas::kReferenceHeight * s)};
    }
    // Without a runtime fadeAlpha stays at the 0 set by Clear, while fadeColor keeps its earlier
    // value.
    if (Runtime* rt = Runtime::Current()) {
        const FadeTransition& f = rt->scenes.fade();
        out.fadeAlpha = f.alpha;
        out.fadeColor = f.color;
    }
}

}  // namespace engine

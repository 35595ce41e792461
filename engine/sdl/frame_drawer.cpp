// Sections, in order: helpers; fill polygons (radial and linear image fills); drawer setup
// (textures, clipping); the draw list; quads and sprites; polylines and particles; images;
// text; the debug overlay.
#include "engine/sdl/frame_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/particle_system.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/ui/graphic.h"

namespace engine::sdl {

// ---- helpers ----------------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps before scaling, so an overbright 1.3 becomes 255 instead of wrapping round; 0.5 gives
// 127.5, which rounds to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void SetDrawColor(SDL_Renderer* r, const glm::vec4& c) {
    SDL_SetRenderDrawColor(r, Byte(c.x), Byte(c.y), Byte(c.z), Byte(c.w));
}

// The modulation stays on the texture after the copy, and one cached texture can serve several
// commands, so callers set it right before they draw.
void Tint(SDL_Texture* t, const glm::vec4& c) {
    SDL_SetTextureColorMod(t, Byte(c.x), Byte(c.y), Byte(c.z));
    SDL_SetTextureAlphaMod(t, Byte(c.w));
}

SDL_RendererFlip Flips(bool x, bool y) {
    return static_cast<SDL_RendererFlip>((x ? SDL_FLIP_HORIZONTAL : 0) |
                                         (y ? SDL_FLIP_VERTICAL : 0));
}

// The remainder folds whole turns away: 720 and 359.995 both count as upright, 90 does not.
bool Upright(const ScreenQuad& q) {
    return std::abs(std::remainder(q.angleDegrees, 360.0f)) < 0.01f;
}

// Where a ray from c at angle deg leaves the unit square.
FillVertex EdgeHit(FillVertex c, float deg) {
    // Follows c + t * (dx, dy) and takes the smallest t at which a wall is met. From (0.5, 0.5) at
    // 45 degrees both walls give t = 0.707, which lands on the corner (1, 1).
    const float dx = std::cos(deg * kPi / 180.0f), dy = std::sin(deg * kPi / 180.0f);
    float t = 1e9f;
    // The thresholds skip walls the ray runs parallel to. From (0, 0) at 90 degrees the computed
    // cosine is a tiny negative number; without the threshold the left wall would give t = 0 and
    // the ray would end where it began.
    if (dx > 1e-6f) t = std::min(t, (1.0f - c.u) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.u / dx);
    if (dy > 1e-6f) t = std::min(t, (1.0f - c.v) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.v / dy);
    if (t > 1e8f) t = 0.0f;
    return {std::clamp(c.u + dx * t, 0.0f, 1.0f), std::clamp(c.v + dy * t, 0.0f, 1.0f)};
}

// Which of an image's texts fits: the largest pixel size in [minPx, maxPx] whose block fits.
int FitTextSize(TextCache& texts, TextKey key, int minPx, int maxPx, float boxW, float boxH) {
    // A range given upside down collapses to its lower bound. That bound is also the answer when
    // no size fits, so the result can still overflow the box.
    int lo = std::max(TextCache::kMinPixelSize, minPx), hi = std::max(lo, maxPx);
    int best = lo;
    // Binary search, which relies on a block growing with its pixel size. For 10 to 20 with 14 the
    // largest that fits, it tries 15, 12, 13 and 14, then returns 14.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        key.pixelSize = mid;
        int w = 0, h = 0;
        // A failed measurement ends the search with the best size found so far.
        if (!texts.MeasureBlock(key, &w, &h)) return best;
        if (w <= boxW + 0.5f && h <= boxH + 0.5f) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace

// ---- fill polygons ----------------------------------------------------------------------------

void BuildFillPolygon(FillMethod method, int origin, float amount, bool clockwise,
                      std::vector<FillVertex>& out) {
    // Cleared before the early return, because the caller reuses the vector and an empty result
    // means there is nothing to draw.
    out.clear();
    // NaN and infinity count as zero fill; without this test a NaN would pass through the clamp
    // and into the vertices.
    const float f = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        // Filling from the far end moves the near edge instead: an amount of 0.25 covers 0 to 0.25
        // normally and 0.75 to 1 from the end.
        const bool fromEnd = origin == 1;  // Right or Top
        const float a = fromEnd ? 1.0f - f : 0.0f, b = fromEnd ? 1.0f : f;
        if (method == FillMethod::Horizontal)
            out = {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
        else
            out = {{0, a}, {0, b}, {1, b}, {1, a}};
        return;
    }
    FillVertex centre{0.5f, 0.5f};
    float lo = 0.0f, span = 360.0f;
    // The second modulo brings negative origins into 0..3, so -1 becomes 3 and the tables below
    // are not read out of bounds.
    const int o = ((origin % 4) + 4) % 4;
    if (method == FillMethod::Radial360) {
        // Angles grow anticlockwise from the right with v pointing up, so -90 is the bottom.
        static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        lo = kStart[o];
        span = 360.0f;
    } else if (method == FillMethod::Radial180) {
        // Edge midpoints in the order bottom, left, top, right. The matching kLo is the angle from
        // which 180 anticlockwise degrees cover the square: the left midpoint sweeps from -90 to
        // 90.
        static constexpr FillVertex kCentre[4] = {
            {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        static constexpr float kLo[4] = {0.0f, -90.0f, 180.0f, 90.0f};
        centre = kCentre[o];
        lo = kLo[o];
        span = 180.0f;
    } else {
        // Here the centre is itself a corner, and the 90 degrees from kLo span the square's inside
        // as seen from it: the top-left corner looks from -90 (down) to 0 (right).
        static constexpr FillVertex kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kLo[4] = {0.0f, -90.0f, 180.0f, 90.0f};
        centre = kCentre[o];
        lo = kLo[o];
        span = 90.0f;
    }
    // A full circle starts at its origin either way; partial ones start at the span's far end
    // when turning clockwise.
    const float dir = clockwise ? -1.0f : 1.0f;
    // For Radial90 at origin 0, clockwise with amount 0.5, start is 90 and the sweep of 45 ends at
    // 45 degrees: the triangle (0, 0), (0, 1), (1, 1).
    const float start = method == FillMethod::Radial360 || !clockwise ? lo : lo + span;
    const float sweep = f * span;
    out.push_back(centre);
    out.push_back(EdgeHit(centre, start));
    // The square's corners crossed by the sweep keep the outline straight along the edges.
    struct Corner {
        float t;
        FillVertex p;
    };
    Corner corners[4];
    int n = 0;
    for (FillVertex c : {FillVertex{0, 0}, FillVertex{1, 0}, FillVertex{1, 1}, FillVertex{0, 1}}) {
        const float du = c.u - centre.u, dv = c.v - centre.v;
        // A centre lying on a corner has no direction to it, so that corner is left out.
        if (std::abs(du) < 1e-6f && std::abs(dv) < 1e-6f) continue;
        const float phi = std::atan2(dv, du) * 180.0f / kPi;
        // t is how far the sweep must turn from start to reach this corner. fmod keeps the sign of
        // its input, so negative results are moved up by a full turn.
        float t = std::fmod(dir * (phi - start), 360.0f);
        if (t < 0.0f) t += 360.0f;
        // The margins drop corners that coincide with the first or last edge point. Radial360 from
        // the bottom, anticlockwise at 0.5, keeps (1, 0) at t = 45 and (1, 1) at t = 135, and
        // skips the left corners at 225 and 315.
        if (t > 1e-3f && t < sweep - 1e-3f) corners[n++] = {t, c};
    }
    // The loop above visits corners in a fixed order, but the fan needs them in the order the
    // sweep meets them, or its triangles would overlap.
    for (int i = 1; i < n; ++i)  // at most four: an insertion sort
        for (int j = i; j > 0 && corners[j].t < corners[j - 1].t; --j)
            std::swap(corners[j], corners[j - 1]);
    for (int i = 0; i < n; ++i)
        out.push_back(corners[i].p);
    // At a full circle this point equals the first edge point, which closes the fan.
    out.push_back(EdgeHit(centre, start + dir * sweep));
}

// ---- drawer setup -----------------------------------------------------------------------------

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts)
    : renderer_(renderer), sprites_(sprites), texts_(texts) {}

// The disc is the one texture owned here; those from the sprite and text caches are left alone.
// SDL frees a renderer's textures along with it, so the drawer has to be destroyed before the
// renderer.
FrameDrawer::~FrameDrawer() {
    if (disc_) SDL_DestroyTexture(disc_);
}

// Built on first use and kept. After a failure disc_ stays null, so the next call tries again and
// the particle asking for it is skipped.
SDL_Texture* FrameDrawer::Disc() {
    if (disc_) return disc_;
    constexpr int kSize = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint8*>(s->pixels);
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from pixel centres to the middle of the square. At x = 0, y = 32 the
            // distance is about 31.5, giving an alpha near one half; a corner lies about 44.5 away
            // and clamps to 0.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of edge softening
            // Rows are stepped by pitch, since SDL may pad them beyond kSize * 4 bytes.
            Uint8* p = px + y * s->pitch + x * 4;
            // White everywhere, even where alpha is 0, so Tint yields the exact particle colour
            // and scaling blends no dark fringe into the rim.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(a * 255.0f);
        }
    disc_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (disc_) SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
    return disc_;
}

// clipOn_ remembers whether the renderer holds a clip, so a run of unclipped commands makes no SDL
// calls. The clip's z and w are a width and a height.
void FrameDrawer::SetClip(const DrawCommand& c) {
    if (c.clipped) {
        const SDL_Rect r{
            static_cast<int>(std::floor(c.clip.x)), static_cast<int>(std::floor(c.clip.y)),
            static_cast<int>(std::ceil(c.clip.z)), static_cast<int>(std::ceil(c.clip.w))};
        SDL_RenderSetClipRect(renderer_, &r);
        clipOn_ = true;
    } else if (clipOn_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
    }
}

// ---- the draw list ----------------------------------------------------------------------------

void FrameDrawer::Draw(const FrameDrawList& list) {
    // The counters cover a single Draw call.
    stats_ = {};
    SetDrawColor(renderer_, {list.clearColor.x, list.clearColor.y, list.clearColor.z, 1.0f});
    // The renderer may arrive with a clip set elsewhere. It is removed together with the flag,
    // because SetClip trusts clipOn_ to match the renderer's state.
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    SDL_RenderClear(renderer_);
    for (const DrawCommand& c : list.commands) {
        SetClip(c);
        switch (c.kind) {
            case DrawKind::Sprite:
                DrawSprite(c);
                break;
            case DrawKind::Polyline:
                DrawPolyline(c, list);
                break;
            case DrawKind::Particles:
                DrawParticles(c, list);
                break;
            case DrawKind::UiImage:
                DrawImage(c);
                break;
            case DrawKind::UiText:
                DrawText(c);
                break;
        }
    }
    // The last command's clip would otherwise cut off the bars and the fade.
    if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Drawn after the commands so the bars hide whatever spilled past the picture.
    for (const glm::vec4& bar : list.letterbox) {
        if (bar.z <= 0.0f || bar.w <= 0.0f) continue;
        const SDL_FRect r{bar.x, bar.y, bar.z, bar.w};
        SDL_RenderFillRectF(renderer_, &r);
    }
    if (list.fadeAlpha > 0.0f) {
        glm::vec4 c = list.fadeColor;
        // The two alphas multiply: a fade colour with alpha 0.5 at fadeAlpha 0.4 is laid on at
        // 0.2. The null rectangle below means the whole target, bars included.
        c.w *= std::clamp(list.fadeAlpha, 0.0f, 1.0f);
        SetDrawColor(renderer_, c);
        SDL_RenderFillRect(renderer_, nullptr);
    }
}

// ---- quads and sprites ------------------------------------------------------------------------

void FrameDrawer::DrawTextured(SDL_Texture* tex, const ScreenQuad& q, bool flipX, bool flipY) {
    // The target is rebuilt from centre, size and angle, and q.corners is not read, which is why
    // DrawText and DrawParticles can leave the corners unset.
    const SDL_FRect dst{q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x,
                        q.size.y};
    if (Upright(q) && !flipX && !flipY) {
        // A texture made for this size is copied 1:1 at a whole pixel: crisp, and the
        // renderer's unscaled blend is much faster than its scaled one.
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Both sides must agree to about half a pixel: a 63.6 wide quad takes a 64 wide texture
        // unscaled, a 63 wide one is stretched.
        if (std::abs(tw - q.size.x) < 0.51f && std::abs(th - q.size.y) < 0.51f) {
            const SDL_Rect r{static_cast<int>(std::lround(dst.x)),
                             static_cast<int>(std::lround(dst.y)), tw, th};
            SDL_RenderCopy(renderer_, tex, nullptr, &r);
        } else {
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        }
    } else
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, q.angleDegrees, nullptr,
                          Flips(flipX, flipY));
}

void FrameDrawer::DrawQuadGeometry(SDL_Texture* tex, const ScreenQuad& q, const glm::vec4& color,
                                   const std::vector<FillVertex>& fan, bool flipX, bool flipY) {
    // An empty fill polygon ends here, so a Filled image at amount 0 draws nothing.
    if (fan.size() < 3) return;
    // Corners run bottom-left, top-left, top-right, bottom-right. Three of them define the axes
    // and the fourth is implied, so the quad must be a parallelogram; rotation is already
    // contained in the corners.
    const glm::vec2 bl = q.corners[0], tl = q.corners[1], br = q.corners[3];
    const glm::vec2 ax = br - bl, ay = tl - bl;
    // These buffers are shared with DrawPolyline and keep their capacity, so their contents are
    // valid just until the next geometry call.
    xy_.clear();
    uv_.clear();
    colors_.clear();
    indices_.clear();
    const Uint8 rgba[4] = {Byte(color.x), Byte(color.y), Byte(color.z), Byte(color.w)};
    for (const FillVertex& v : fan) {
        const glm::vec2 p = bl + ax * v.u + ay * v.v;
        xy_.push_back(p.x);
        xy_.push_back(p.y);
        uv_.push_back(flipX ? 1.0f - v.u : v.u);
        // v points up in the unit square but down in a texture, so the unflipped case is the one
        // that inverts: the top edge, v = 1, reads texture row 0.
        uv_.push_back(flipY ? v.v : 1.0f - v.v);
        colors_.insert(colors_.end(), rgba, rgba + 4);
    }
    // Every triangle shares vertex 0: five points give (0,1,2), (0,2,3), (0,3,4). A radial fill
    // past half a turn is not convex, but it still works because vertex 0 is its centre.
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    SDL_RenderGeometryRaw(renderer_, tex, xy_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(colors_.data()), 4,
                          tex ? uv_.data() : nullptr, 2 * sizeof(float),
                          static_cast<int>(fan.size()), indices_.data(),
                          static_cast<int>(indices_.size()), sizeof(int));
}

void FrameDrawer::DrawSprite(const DrawCommand& c) {
    if (!c.sprite || c.sprite->empty() || c.quad.size.x <= 0.0f || c.quad.size.y <= 0.0f) return;
    // The on-screen size and the flips are part of the request, so the cache can return a texture
    // made for them; flipBaked tells whether the mirroring is already in its pixels.
    const SpriteCache::Entry* e =
        sprites_.Get(*c.sprite, c.quad.size.x, c.quad.size.y, {false, c.flipX, c.flipY});
    if (!e || !e->texture) return;
    // A placeholder keeps its own colours and takes over just the alpha, so it still fades with
    // the sprite.
    if (e->placeholder) {
        ++stats_.placeholders;
        Tint(e->texture, {1, 1, 1, c.color.w});
    } else {
        Tint(e->texture, c.color);
    }
    // Mirroring a texture with baked flips again would undo them.
    DrawTextured(e->texture, c.quad, c.flipX && !e->flipBaked, c.flipY && !e->flipBaked);
    ++stats_.sprites;
}

// ---- polylines and particles ------------------------------------------------------------------

void FrameDrawer::DrawPolyline(const DrawCommand& c, const FrameDrawList& list) {
    // A single point has no direction to widen. The range test rejects the whole command before
    // pts is formed.
    if (c.count < 2 || c.first + c.count > list.polylinePoints.size()) return;
    const PolylinePoint* pts = list.polylinePoints.data() + c.first;
    const int n = static_cast<int>(c.count);
    // Two points cannot form a loop; closing them would draw the same segment twice.
    const bool closed = c.closed && n > 2;
    xy_.clear();
    colors_.clear();
    indices_.clear();
    auto dirTo = [&](int a, int b) {
        glm::vec2 d = pts[b].position - pts[a].position;
        const float len = std::hypot(d.x, d.y);
        // Coincident points yield a zero direction rather than a division by zero; the code below
        // treats zero as "no segment on this side".
        return len > 1e-4f ? d / len : glm::vec2(0.0f);
    };
    for (int i = 0; i < n; ++i) {
        glm::vec2 dPrev(0.0f), dNext(0.0f);
        if (i > 0 || closed) dPrev = dirTo(i > 0 ? i - 1 : n - 1, i);
        if (i < n - 1 || closed) dNext = dirTo(i, i < n - 1 ? i + 1 : 0);
        glm::vec2 d = dPrev + dNext;
        float dl = std::hypot(d.x, d.y);
        // The directions cancel when the line turns straight back, so one side is used alone. If
        // both are zero, d stays zero and the point's two vertices fall together on its position.
        if (dl < 1e-4f) {
            d = glm::length(dNext) > 0.0f ? dNext : dPrev;
            dl = std::max(1e-4f, std::hypot(d.x, d.y));
        }
        d /= dl;
        const glm::vec2 normal{-d.y, d.x};
        // Mitred joints keep the ribbon's width through corners; sharp ones are capped.
        const glm::vec2 seg = glm::length(dNext) > 0.0f ? dNext : dPrev;
        // This is the dot product of the averaged direction and a segment, the cosine of half the
        // turning angle.
        const float cosHalf = std::abs(normal.x * -seg.y + normal.y * seg.x);
        // Dividing by that cosine lengthens the joint: at a right angle a width of 4 gives 2 /
        // 0.707 = 2.83 to each side. The 0.35 floor limits the stretch to about 2.9 times, and the
        // 0.5 floor keeps thin lines about a pixel wide.
        const float half = std::max(0.5f, pts[i].width * 0.5f) / std::max(0.35f, cosHalf);
        const glm::vec2 a = pts[i].position + normal * half, b = pts[i].position - normal * half;
        xy_.insert(xy_.end(), {a.x, a.y, b.x, b.y});
        const glm::vec4& col = pts[i].color;
        const Uint8 rgba[4] = {Byte(col.x), Byte(col.y), Byte(col.z), Byte(col.w)};
        // Inserted twice, for the two vertices of this point, so colour blends along the ribbon
        // and not across it.
        colors_.insert(colors_.end(), rgba, rgba + 4);
        colors_.insert(colors_.end(), rgba, rgba + 4);
    }
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        // The modulo matters for a closed line, whose last segment joins point n - 1 back to point
        // 0.
        const int j = (i + 1) % n;
        // Point i owns vertices 2i and 2i + 1, so the first segment becomes the triangles (0,1,2)
        // and (2,1,3).
        indices_.insert(indices_.end(), {2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1});
    }
    SDL_RenderGeometryRaw(renderer_, nullptr, xy_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(colors_.data()), 4, nullptr, 0, 2 * n,
                          indices_.data(), static_cast<int>(indices_.size()), sizeof(int));
    ++stats_.polylines;
}

void FrameDrawer::DrawParticles(const DrawCommand& c, const FrameDrawList& list) {
    // A range reaching past the list drops the whole command, not just the excess particles.
    if (c.first + c.count > list.particles.size()) return;
    const bool useSprite = c.sprite && !c.sprite->empty();
    for (uint32_t i = 0; i < c.count; ++i) {
        const ParticleDraw& p = list.particles[c.first + i];
        if (p.size <= 0.0f || p.color.w <= 0.0f) continue;
        SDL_Texture* tex = nullptr;
        if (useSprite) {
            const SpriteCache::Entry* e = sprites_.Get(*c.sprite, p.size, p.size);
            tex = e ? e->texture : nullptr;
        } else {
            tex = Disc();
        }
        if (!tex) continue;
        Tint(tex, p.color);
        ScreenQuad q;
        q.center = p.center;
        q.size = {p.size, p.size};
        // A disc looks the same at any angle; zero keeps it on the cheaper unrotated path of
        // DrawTextured.
        q.angleDegrees = useSprite ? p.angleDegrees : 0.0f;
        DrawTextured(tex, q, false, false);
        ++stats_.particles;
    }
}

// ---- images -----------------------------------------------------------------------------------

void FrameDrawer::DrawImage(const DrawCommand& c) {
    // The cast is unchecked, so a UiImage command must carry an Image or null. Null is allowed and
    // means no fill, no aspect fitting and no greyscale.
    const auto* image = static_cast<const Image*>(c.graphic);
    ScreenQuad q = c.quad;
    const bool hasSprite = c.sprite && !c.sprite->empty();
    const bool greyscale = image && image->material == "Greyscale";
    if (hasSprite && image && image->preserveAspect && q.size.x > 0.0f && q.size.y > 0.0f) {
        const float aspect = sprites_.Aspect(*c.sprite);
        float su = 1.0f, sv = 1.0f;
        // One side shrinks to fit: a 200 by 100 box with aspect 1 is too wide, so su = 0.5 and the
        // image is 100 by 100. In a 100 by 200 box sv = 0.5 instead.
        if (q.size.x / q.size.y > aspect)
            su = aspect * q.size.y / q.size.x;
        else
            sv = q.size.x / (aspect * q.size.y);
        // Size and corners must shrink together about the centre, because DrawTextured uses the
        // size while DrawQuadGeometry uses the corners.
        const glm::vec2 uA = (q.corners[3] - q.corners[0]) * 0.5f;
        const glm::vec2 vA = (q.corners[1] - q.corners[0]) * 0.5f;
        q.size = {q.size.x * su, q.size.y * sv};
        q.corners[0] = q.center - uA * su - vA * sv;
        q.corners[1] = q.center - uA * su + vA * sv;
        q.corners[2] = q.center + uA * su + vA * sv;
        q.corners[3] = q.center + uA * su - vA * sv;
    }
    // Tested after the aspect fitting, which may itself have reduced a side to zero.
    if (q.size.x <= 0.0f || q.size.y <= 0.0f) return;
    SDL_Texture* tex = nullptr;
    glm::vec4 color = c.color;
    bool flipX = c.flipX, flipY = c.flipY;
    if (hasSprite) {
        const SpriteCache::Entry* e =
            sprites_.Get(*c.sprite, q.size.x, q.size.y, {greyscale, c.flipX, c.flipY});
        tex = e ? e->texture : nullptr;
        // The flips are cleared for both paths below, the fill polygon and the plain quad.
        if (e && e->flipBaked) flipX = flipY = false;
        if (e && e->placeholder) {
            ++stats_.placeholders;
            color = {1, 1, 1, color.w};
        }
        ++stats_.sprites;
    } else {
        ++stats_.rects;
    }
    const bool filled = image && image->type == ImageType::Filled;
    if (filled) {
        BuildFillPolygon(image->fillMethod, image->fillOrigin, image->fillAmount,
                         image->fillClockwise, fan_);
        // On this path the colour travels in the vertices, so the texture's own modulation is set
        // back to white.
        if (tex) Tint(tex, {1, 1, 1, 1});
        DrawQuadGeometry(tex, q, color, fan_, flipX, flipY);
        return;
    }
    if (tex) {
        Tint(tex, color);
        DrawTextured(tex, q, flipX, flipY);
    } else if (Upright(q)) {
        SetDrawColor(renderer_, color);
        const SDL_FRect r{q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x,
                          q.size.y};
        SDL_RenderFillRectF(renderer_, &r);
    } else {
        // A rectangle fill cannot rotate, so a tilted plain image goes out as a fan over the full
        // unit square.
        fan_ = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        DrawQuadGeometry(nullptr, q, color, fan_, false, false);
    }
}

// ---- text -------------------------------------------------------------------------------------

void FrameDrawer::DrawText(const DrawCommand& c) {
    const auto* text = static_cast<const Text*>(c.graphic);
    if (!text || text->text.empty()) return;
    const ScreenQuad& q = c.quad;
    // A missing scale counts as 1; otherwise sizes would collapse to the minimum.
    const float scale = c.pixelScale > 0.0f ? c.pixelScale : 1.0f;
    TextKey key;
    key.text = text->text;
    key.bold = text->bold;
    key.italic = text->italic;
    // The alignment is a 3 by 3 grid read row by row from the top left: 5 gives column 2, row 1,
    // which is right and middle.
    const int column = static_cast<int>(text->alignment) % 3;
    const int row = static_cast<int>(text->alignment) / 3;
    key.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    // Zero stands for no wrapping, so a box narrower than a pixel still asks for a width of 1.
    key.wrapWidth = text->wrap ? std::max(1, static_cast<int>(std::floor(q.size.x))) : 0;
    if (text->autoSize) {
        // Capped before scaling, which keeps a huge font limit from overflowing the conversion to
        // int.
        const int maxPx =
            static_cast<int>(std::lround(std::min(text->fontSizeMax, 4096.0f) * scale));
        const int minPx = static_cast<int>(std::lround(std::max(0.0f, text->fontSizeMin) * scale));
        // Fitting measures several sizes: remember the answer while text and box stay put.
        std::string fitKey(key.text);
        // The separator keeps the text apart from the numbers; without it "a1" with size 2 and "a"
        // with size 12 would start with the same key.
        fitKey += '\x1f';
        // The key must hold whatever changes the fit. Box sides are cut to whole pixels, so 120.2
        // and 120.9 share an answer.
        fitKey += std::to_string(minPx) + ',' + std::to_string(maxPx) + ',' +
                  std::to_string(static_cast<int>(q.size.x)) + ',' +
                  std::to_string(static_cast<int>(q.size.y)) + ',' + std::to_string(key.wrapWidth) +
                  (key.bold ? "b" : "") + (key.italic ? "i" : "");
        if (auto it = fitCache_.find(fitKey); it != fitCache_.end()) {
            key.pixelSize = it->second;
        } else {
            key.pixelSize = FitTextSize(
                texts_, key, minPx, std::min(maxPx, TextCache::kMaxPixelSize), q.size.x, q.size.y);
            // Changing text, such as a counter, adds a key per value. Emptying the map bounds its
            // memory at the price of measuring again.
            if (fitCache_.size() > 4096) fitCache_.clear();
            fitCache_.emplace(std::move(fitKey), key.pixelSize);
        }
    } else {
        key.pixelSize = static_cast<int>(std::lround(text->fontSize * scale));
    }
    // Applies to fixed and fitted sizes alike, before the key reaches the cache.
    key.pixelSize = std::clamp(key.pixelSize, TextCache::kMinPixelSize, TextCache::kMaxPixelSize);
    const TextCache::Entry* fill = texts_.Get(key);
    if (!fill || !fill->texture) return;

    // Place the block inside the box by the alignment, in the box's own (rotated) frame.
    const float bw = q.size.x, bh = q.size.y;
    const float w = static_cast<float>(fill->width), h = static_cast<float>(fill->height);
    // Offsets run from box centre to block centre: in a 200 wide box an 80 wide block aligned left
    // gets -100 + 40 = -60.
    float ox = column == 0 ? -bw * 0.5f + w * 0.5f : column == 2 ? bw * 0.5f - w * 0.5f : 0.0f;
    float oy = row == 0 ? -bh * 0.5f + h * 0.5f : row == 2 ? bh * 0.5f - h * 0.5f : 0.0f;
    const float rad = q.angleDegrees * kPi / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    ScreenQuad placed;
    // Screen y points down, so this turns clockwise for positive angles, as SDL's rotated copy
    // does. At 90 degrees an offset to the right becomes one downwards.
    placed.center = q.center + glm::vec2(ox * cs - oy * sn, ox * sn + oy * cs);
    placed.angleDegrees = q.angleDegrees;

    // The ring goes first so the fill covers its inside. Both are centred on placed.center, which
    // leaves an even margin.
    if (text->outline && text->outlineWidth > 0.0f) {
        TextKey ring = key;
        ring.outline = std::max(1, static_cast<int>(std::lround(text->outlineWidth * scale)));
        // Outlined glyphs are wider; the ring must break lines where the fill does.
        if (ring.wrapWidth > 0) ring.wrapWidth += 2 * ring.outline;
        if (const TextCache::Entry* o = texts_.Get(ring); o && o->texture) {
            glm::vec4 oc = text->outlineColor;
            // Multiplying by the command's alpha lets the outline fade along with the text.
            oc.w *= c.color.w;
            Tint(o->texture, oc);
            placed.size = {static_cast<float>(o->width), static_cast<float>(o->height)};
            DrawTextured(o->texture, placed, false, false);
        }
    }
    Tint(fill->texture, c.color);
    placed.size = {w, h};
    DrawTextured(fill->texture, placed, false, false);
    ++stats_.texts;
}

// ---- the debug overlay ------------------------------------------------------------------------

void FrameDrawer::DrawOverlay(const std::vector<std::string>& lines, float pixelScale, float top) {
    if (lines.empty()) return;
    const int px = std::max(10, static_cast<int>(std::lround(14.0f * pixelScale)));
    const float pad = 6.0f * pixelScale;
    std::vector<const TextCache::Entry*> entries;
    float w = 0.0f, h = 0.0f;
    for (const std::string& line : lines) {
        TextKey key;
        key.text = line;
        key.pixelSize = px;
        const TextCache::Entry* e = texts_.Get(key);
        // Missing entries are kept as null so the second pass still leaves a gap for their line.
        // The pointers are used after further lookups, so the text cache must keep earlier entries
        // alive meanwhile.
        entries.push_back(e);
        if (e) {
            w = std::max(w, static_cast<float>(e->width));
            h += static_cast<float>(std::max(e->height, px));
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
    const SDL_FRect box{0.0f, top, w + 2 * pad, h + 2 * pad};
    SDL_RenderFillRectF(renderer_, &box);
    float y = top + pad;
    for (const TextCache::Entry* e : entries) {
        if (!e || !e->texture) {
            y += static_cast<float>(px);
            continue;
        }
        Tint(e->texture, {0.8f, 1.0f, 0.8f, 1.0f});
        const SDL_FRect dst{pad, y, static_cast<float>(e->width), static_cast<float>(e->height)};
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
        y += static_cast<float>(std::max(e->height, px));
    }
}

void FrameDrawer::FillRect(const glm::vec4& rect, const glm::vec4& color) {
    if (rect.z <= 0.0f || rect.w <= 0.0f) return;
    // Without blending SDL would write the colour over the frame and ignore its alpha. The mode
    // stays set on the renderer afterwards.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SetDrawColor(renderer_, color);
    const SDL_FRect r{rect.x, rect.y, rect.z, rect.w};
    SDL_RenderFillRectF(renderer_, &r);
}

void FrameDrawer::DrawLabel(std::string_view text, const glm::vec4& rect, int pixelSize,
                            const glm::vec4& color, bool centred, bool bold) {
    if (text.empty() || pixelSize < TextCache::kMinPixelSize) return;
    pixelSize = std::min(pixelSize, TextCache::kMaxPixelSize);
    // Shrunk to fit the rectangle's width.
    int measuredW = 0, measuredH = 0;
    // One proportional step: size 28 measuring 200 in a width of 150 becomes 21. At the minimum
    // size the label may still be wider than its rectangle.
    if (texts_.Measure(text, pixelSize, bold, &measuredW, &measuredH) && measuredW > rect.z &&
        measuredW > 0)
        pixelSize = std::max(TextCache::kMinPixelSize,
                             static_cast<int>(static_cast<float>(pixelSize) * rect.z /
                                              static_cast<float>(measuredW)));
    TextKey key;
    key.text = text;
    key.pixelSize = pixelSize;
    key.bold = bold;
    // The rim grows with the text: 1 below size 28, then 2 up to 41.
    const int rim = std::max(1, pixelSize / 14);
    TextKey outline = key;
    outline.outline = rim;
    const TextCache::Entry* ring = texts_.Get(outline);
    const TextCache::Entry* e = texts_.Get(key);
    if (!e || !e->texture) return;
    const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
    const float x = centred ? rect.x + (rect.z - w) * 0.5f : rect.x;
    const float y = rect.y + (rect.w - h) * 0.5f;
    if (ring && ring->texture) {
        Tint(ring->texture, {0.1f, 0.07f, 0.06f, color.w});
        const float rw = static_cast<float>(ring->width), rh = static_cast<float>(ring->height);
        // Centred on the fill: a ring 4 pixels wider starts 2 pixels further left.
        const SDL_FRect dst{x - (rw - w) * 0.5f, y - (rh - h) * 0.5f, rw, rh};
        SDL_RenderCopyF(renderer_, ring->texture, nullptr, &dst);
    }
    Tint(e->texture, color);
    const SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

void FrameDrawer::DrawIcon(std::string_view sprite, const glm::vec4& rect, const glm::vec4& tint) {
    if (rect.z <= 0.0f || rect.w <= 0.0f) return;
    const SpriteCache::Entry* e = sprites_.Get(sprite, rect.z, rect.w);
    if (!e || !e->texture || e->width <= 0 || e->height <= 0) return;
    // The smaller ratio wins so both sides fit: a 64 by 32 texture in a 48 by 48 rectangle scales
    // by 0.75 to 48 by 24 and is set 12 pixels down.
    const float scale =
        std::min(rect.z / static_cast<float>(e->width), rect.w / static_cast<float>(e->height));
    const float w = static_cast<float>(e->width) * scale, h = static_cast<float>(e->height) * scale;
    Tint(e->texture, tint);
    const SDL_FRect dst{rect.x + (rect.z - w) * 0.5f, rect.y + (rect.w - h) * 0.5f, w, h};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

}  // namespace engine::sdl

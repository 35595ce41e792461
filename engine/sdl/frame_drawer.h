// Draws the engine's flattened frame (engine/render/draw_list.h) with SDL_Renderer: sprites,
// lines and trails, particles, UI images (with fills) and text, letterbox bars and the scene
// fade. Everything arrives in screen pixels already sorted; this only turns commands into
// textures and triangles.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class SpriteCache;
class TextCache;

struct DrawStats {
    int sprites = 0;  // world sprites and UI images drawn with a sprite
    int rects = 0;    // UI images without a sprite
    int texts = 0;
    int polylines = 0;
    int particles = 0;
    int placeholders = 0;
};

// A point of a fill polygon in the unit square of an image (u right, v up).
struct FillVertex {
    float u = 0.0f, v = 0.0f;
};

// The visible part of a Filled image as a triangle fan (first vertex is the fan centre for
// radial fills; horizontal and vertical fills are a convex quad). Empty when nothing shows.
// Radial fills sweep by angle from the origin (Radial360: 0 bottom, 1 right, 2 top, 3 left;
// Radial180: the edge the centre sits on, same numbering; Radial90: the corner, 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right).
void BuildFillPolygon(FillMethod method, int fillOrigin, float fillAmount, bool clockwise,
                      std::vector<FillVertex>& out);

class FrameDrawer {
  public:
    FrameDrawer(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Clears to the list's background and draws every command, the bars and the fade.
    void Draw(const FrameDrawList& list);
    const DrawStats& stats() const { return stats_; }

    // Debug text drawn over everything at the left edge, `top` pixels down (the F3 overlay); one
    // string per line.
    void DrawOverlay(const std::vector<std::string>& lines, float pixelScale, float top = 0.0f);

    // Drawing straight onto the frame, over everything drawn so far (a viewer's own controls
    // beside the game's frame). Rectangles are x, y (top-left), width, height in pixels.
    void FillRect(const glm::vec4& rect, const glm::vec4& color);
    // One line centred in `rect` (left-aligned from its left edge when `centred` is false),
    // with a dark rim like the game's labels, made smaller when it would not fit its width.
    void DrawLabel(std::string_view text, const glm::vec4& rect, int pixelSize,
                   const glm::vec4& color, bool centred = true, bool bold = true);
    // A sprite by id fitted into `rect` keeping its aspect.
    void DrawIcon(std::string_view sprite, const glm::vec4& rect,
                  const glm::vec4& tint = {1, 1, 1, 1});

  private:
    void DrawSprite(const DrawCommand& c);
    void DrawPolyline(const DrawCommand& c, const FrameDrawList& list);
    void DrawParticles(const DrawCommand& c, const FrameDrawList& list);
    void DrawImage(const DrawCommand& c);
    void DrawText(const DrawCommand& c);
    void DrawTextured(SDL_Texture* tex, const ScreenQuad& q, bool flipX, bool flipY);
    void DrawQuadGeometry(SDL_Texture* tex, const ScreenQuad& q, const glm::vec4& color,
                          const std::vector<FillVertex>& fan, bool flipX, bool flipY);
    void SetClip(const DrawCommand& c);
    SDL_Texture* Disc();

    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    TextCache& texts_;
    DrawStats stats_;
    SDL_Texture* disc_ = nullptr;
    bool clipOn_ = false;
    std::vector<FillVertex> fan_;
    std::vector<float> xy_;
    std::vector<float> uv_;
    std::vector<uint8_t> colors_;  // RGBA bytes per vertex
    std::vector<int> indices_;
    std::unordered_map<std::string, int> fitCache_;  // auto-sized text -> pixel size
};

}  // namespace engine::sdl

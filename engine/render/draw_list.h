// Everything to draw this frame, flattened and in order, already in screen pixels (top-left
// origin, y down): the frontend walks `commands` front to back of the vector (first = drawn
// first = bottom) and draws each one. Build it once per rendered frame, after the logic step:
//
//   static engine::FrameDrawList list;      // reuse: no allocation once warmed up
//   engine::BuildFrameDrawList(list);       // main camera, current Screen size
//   clear to list.clearColor; for (auto& c : list.commands) draw(c, list);
//   letterbox bars: list.letterbox (draw after everything, or skip to show the world there)
//   scene fade: list.fadeAlpha / list.fadeColor, drawn over everything
//
// Order: the world (sprites, lines, trails, particles and world-space canvases sorted by
// layer, order, y, enable order), then screen-space canvases by sorting order. Inside a
// canvas, hierarchy order (a parent before its children, siblings in order).
// Colours are linear 0..1 RGBA, already multiplied by tint and CanvasGroup alphas; commands
// with alpha 0 are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Camera;
class Canvas;
class Renderer;
class Graphic;
class SpriteRenderer;
class ParticleSystem;
class LineRenderer;
class TrailRenderer;
class Image;
class Text;

// A rotated rectangle on screen. For SDL_RenderCopyEx: dst = (center - size/2, size),
// angle = angleDegrees (clockwise on screen), flips from the command. corners are the drawn
// positions of the source's bottom-left, top-left, top-right, bottom-right (after flips are
// NOT applied: flip the texture, not the corners), for geometry-based drawing.
struct ScreenQuad {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};  // always >= 0
    float angleDegrees = 0.0f;
    glm::vec2 corners[4]{};
};

enum class DrawKind : uint8_t {
    Sprite,     // world sprite: sprite id, quad, flips
    Polyline,   // line or trail: points [first, first+count) of polylinePoints
    Particles,  // particles [first, first+count) of particles
    UiImage,    // image: sprite id (may be empty = plain rect), fill, quad
    UiText,     // text: string, font size in pixels, alignment box = quad
};

struct PolylinePoint {
    glm::vec2 position{0.0f};  // screen pixels
    float width = 1.0f;        // pixels
    glm::vec4 color{1.0f};
};

struct ParticleDraw {
    glm::vec2 center{0.0f};  // screen pixels
    float size = 1.0f;       // diameter in pixels
    float angleDegrees = 0.0f;
    glm::vec4 color{1.0f};
};

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    glm::vec4 color{1.0f};
    ScreenQuad quad;
    bool flipX = false, flipY = false;
    // Clip rectangle in pixels (x, y top-left, w, h) when `clipped` (RectMask2D).
    bool clipped = false;
    glm::vec4 clip{0.0f};
    // Sprite / image / particle sprite id (empty = plain shape) and the source component.
    const std::string* sprite = nullptr;
    const Renderer* renderer = nullptr;  // world kinds and canvas particles
    const Graphic* graphic = nullptr;    // UiImage / UiText (cast to Image / Text)
    const Canvas* canvas = nullptr;      // set for everything drawn by a canvas
    // Polyline / Particles range.
    uint32_t first = 0, count = 0;
    bool closed = false;  // polyline loops back
    // UiText: pixels per canvas unit to scale fontSize, outlineWidth, autosize limits.
    float pixelScale = 1.0f;
};

struct FrameDrawList {
    std::vector<DrawCommand> commands;
    std::vector<PolylinePoint> polylinePoints;
    std::vector<ParticleDraw> particles;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};  // the main camera's background colour
    // Bars outside the area of a letterboxed screen-space canvas (x, y top-left, w, h; zero
    // size when none, as when every screen canvas expands to the window).
    glm::vec4 letterbox[2]{};
    float fadeAlpha = 0.0f;  // scene transition cover
    glm::vec4 fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    int screenWidth = 0, screenHeight = 0;
    void Clear();
};

// Fills `out` for the current Screen size with `cam` (null = Camera::main(); without a camera
// the world is skipped and only screen-space canvases are listed).
void BuildFrameDrawList(FrameDrawList& out, const Camera* cam = nullptr);

}  // namespace engine

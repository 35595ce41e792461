// Conversions between screen pixels (top-left origin, y down), UI rectangles and the world.
// `cam` is only used for rectangles on world-space canvases (null = that canvas's camera);
// screen-space rectangles map through their canvas's letterbox scale.
//
// Placing a UI element over a world point (a coin burst where an enemy died):
//   glm::vec2 s = RectTransformUtility::WorldToScreenPoint(Camera::main(), worldPos);
//   glm::vec3 ui;
//   if (RectTransformUtility::ScreenPointToWorldPointInRectangle(*canvasRect, s, nullptr, ui))
//       element->transform().SetPosition(ui);
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;

class RectTransformUtility {
  public:
    // The point in the rect's local space (relative to its pivot); false when the rect is
    // degenerate or not under a canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   const Camera* cam, glm::vec2& outLocal);
    // The point on the rect's plane in UI world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   const Camera* cam, glm::vec3& outWorld);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                             const Camera* cam = nullptr);
    // A world point through a camera (null = Camera::main(); (0,0) without any camera).
    static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& world);
    // Screen pixels covered by the rect (axis-aligned box around its corners): x, y of the
    // top-left, width, height.
    static Rect ScreenRect(const RectTransform& rect);
};

}  // namespace engine

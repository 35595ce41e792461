/*
 * Converts screen pixels to points on a UI rectangle, and rectangles or world points back to
 * screen pixels. The containment test calls the local conversion, which calls the world
 * conversion, so a failure in the first step makes all three return false. Output arguments are
 * written only on success.
 */
#include "engine/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen, const Camera* cam,
                                                              glm::vec3& outWorld) {
    Canvas* canvas = rect.canvas();
    if (!canvas) return false;
    Canvas* root = canvas->rootCanvas();
    root->SyncRoot();
    // World positions are read from the Transforms, so the rect and each RectTransform above it
    // must first write out its anchored position; otherwise a change made this frame would be
    // missed.
    for (const RectTransform* r = &rect; r; r = r->parentRect())
        r->Sync();
    const Transform& t = rect.transform();
    if (root->renderMode == CanvasRenderMode::ScreenSpace) {
        // The UI world of a screen canvas is flat: the point lies on z of the rect.
        glm::vec3 p = root->ScreenToUiWorld(screen);
        p.z = t.position().z;
        outWorld = p;
        return true;
    }
    if (!cam) cam = root->eventCamera();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(screen);
    const glm::vec3 n = t.forward();
    const float denom = glm::dot(n, ray.direction);
    // A ray nearly parallel to the rect's plane has no usable crossing, and the division below
    // would blow up.
    if (std::abs(denom) < 1e-8f) return false;
    outWorld = ray.GetPoint(glm::dot(t.position() - ray.origin, n) / denom);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen, const Camera* cam,
                                                              glm::vec2& outLocal) {
    glm::vec3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, w)) return false;
    const glm::vec3 local = rect.transform().InverseTransformPoint(w);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    outLocal = glm::vec2(local);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                                        const Camera* cam) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
    // Both sides are relative to the pivot: a 100 x 100 rect with a centred pivot spans -50 to 50,
    // edges included.
    return rect.rect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& world) {
    if (!cam) cam = Camera::main();
    return cam ? glm::vec2(cam->WorldToScreenPoint(world)) : glm::vec2(0.0f);
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect) {
    glm::vec2 c[4];
    rect.GetScreenCorners(c);
    // Starting from a real corner and widening over the other three gives the enclosing box of a
    // rotated rect too.
    glm::vec2 lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, c[i]);
        hi = glm::max(hi, c[i]);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine

/*
 * Places a sprite's rectangle around its pivot, transforms the corners to world space and boxes
 * them for bounds.
 */
#include "engine/render/sprite_renderer.h"

#include <glm/mat4x4.hpp>

namespace engine {

void SpriteRenderer::GetWorldCorners(glm::vec3 out[4]) const {
    const glm::mat4 m = transform().LocalToWorld();
    // The pivot lands on the local origin: size (2, 1) with pivot (0.5, 0.5) spans (-1, -0.5) to
    // (1, 0.5).
    const glm::vec2 lo = -pivot * size;
    const glm::vec2 hi = lo + size;
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

Bounds SpriteRenderer::bounds() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    Bounds b{c[0], glm::vec3(0.0f)};
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(c[i]);
    return b;
}

}  // namespace engine

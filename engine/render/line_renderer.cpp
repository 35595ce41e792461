/*
 * Edits a polyline's points and reports the world-space box around them, converting local points
 * through the transform on each query.
 */
#include "engine/render/line_renderer.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) {
    if (n < 0) n = 0;
    glm::vec3 fill = points.empty() ? glm::vec3(0.0f) : points.back();
    points.resize(static_cast<size_t>(n), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::WorldPoint(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    const glm::vec3& p = points[static_cast<size_t>(index)];
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (points.empty()) return {transform().position(), glm::vec3(0.0f)};
    Bounds b{WorldPoint(0), glm::vec3(0.0f)};
    for (int i = 1; i < positionCount(); ++i)
        b.Encapsulate(WorldPoint(i));
    float half = std::max(startWidth, endWidth) * 0.5f;
    // Half the wider end is added in x and y only, so widths 0.1 and 0.3 grow the box by 0.15 per
    // side and leave z alone.
    b.extents += glm::vec3(half, half, 0.0f);
    return b;
}

}  // namespace engine

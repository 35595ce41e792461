// A polyline of constant or tapering width, drawn in the world.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  public:
    LineRenderer() : Renderer(RendererKind::Line) {}

    // In world units when useWorldSpace, else in the transform's local space.
    std::vector<glm::vec3> points;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};

    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(const glm::vec4& c) { startColor = endColor = c; }
    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n);  // new points are copies of the last one (or the origin)
    void SetPosition(int index, const glm::vec3& p);  // ignored when out of range
    glm::vec3 WorldPoint(int index) const;
    Bounds bounds() const override;
};

}  // namespace engine

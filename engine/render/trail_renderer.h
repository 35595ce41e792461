// A fading ribbon behind a moving object. The RenderSystem records the transform's position
// after LateUpdate each step; points older than `time` seconds (game time) drop off.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/renderer.h"

namespace engine {

struct TrailPoint {
    glm::vec3 position{0.0f};  // world
    double birth = 0.0;        // game time it was recorded
};

class TrailRenderer final : public Renderer {
  public:
    TrailRenderer() : Renderer(RendererKind::Trail) {}

    float time = 0.5f;               // lifetime of a point in seconds
    float minVertexDistance = 0.1f;  // the head point follows the object; a new one is added
                                     // once the head is this far from the previous point
    float startWidth = 0.2f;         // at the head (newest)
    float endWidth = 0.0f;           // at the tail (oldest)
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;  // when false no new points are recorded; old ones still expire

    // Removes every point (pooled projectiles call this when they are reused).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; the last one is the head.
    const std::vector<TrailPoint>& points() const { return points_; }
    // 0 at the head, 1 at the tail, for width and colour interpolation.
    float AgeFraction(int index, double now) const;
    Bounds bounds() const override;

    // Records the current position and drops expired points (RenderSystem, once a step).
    void Record(double now);

  protected:
    void OnEnable() override;

  private:
    std::vector<TrailPoint> points_;
};

}  // namespace engine

#include "engine/render/trail_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A pooled object reappearing elsewhere must not draw a streak from its old place.
    points_.clear();
    points_.reserve(32);
}

float TrailRenderer::AgeFraction(int index, double now) const {
    if (index < 0 || index >= positionCount() || time <= 0.0f) return 1.0f;
    double age = now - points_[static_cast<size_t>(index)].birth;
    return std::clamp(static_cast<float>(age / time), 0.0f, 1.0f);
}

void TrailRenderer::Record(double now) {
    // Expire from the oldest end.
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].birth > time)
        ++expired;
    if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));
    if (!emitting) return;
    const glm::vec3 p = transform().position();
    // The newest point follows the object until it is far enough from the one before it;
    // then it stays and a new head starts.
    if (points_.size() >= 2 && glm::distance(points_[points_.size() - 2].position,
                                             points_.back().position) < minVertexDistance) {
        points_.back() = {p, now};
        return;
    }
    if (!points_.empty() && points_.back().position == p) {
        points_.back().birth = now;
        return;
    }
    points_.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return {transform().position(), glm::vec3(0.0f)};
    Bounds b{points_[0].position, glm::vec3(0.0f)};
    for (auto& tp : points_)
        b.Encapsulate(tp.position);
    float half = std::max(startWidth, endWidth) * 0.5f;
    b.extents += glm::vec3(half, half, 0.0f);
    return b;
}

}  // namespace engine

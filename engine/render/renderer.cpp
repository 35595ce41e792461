/*
 * Implements sorting-layer names, box arithmetic and the enable hooks that find a renderer's
 * canvas and enter it in the RenderWorld. Derived classes overriding the hooks must call these, or
 * they are never listed or never removed.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// The array position is the layer value, so this order must match the SortingLayer constants.
constexpr std::string_view kLayerNames[] = {"Background", "Default", "Units", "Effects",
                                            "Foreground"};
}

bool SortingLayer::FromName(std::string_view name, int& out) {
    for (size_t i = 0; i < std::size(kLayerNames); ++i)
        if (kLayerNames[i] == name) {
            out = static_cast<int>(i);
            return true;
        }
    return false;
}

std::string_view SortingLayer::Name(int value) {
    if (value < 0 || value >= static_cast<int>(std::size(kLayerNames))) return {};
    return kLayerNames[value];
}

bool Bounds::Contains(const glm::vec3& p) const {
    glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void Bounds::Encapsulate(const glm::vec3& p) {
    // Both corners are taken before center changes, since min() and max() derive from it. On one
    // axis, center 0 and extent 1 with point 3 give -1 to 3, hence center 1 and extent 2.
    glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Renderer::SetSortingLayerName(std::string_view name) {
    if (!SortingLayer::FromName(name, sortingLayer))
        Log::Warn("Renderer",
                  "unknown sorting layer \"" + std::string(name) + "\" on " + gameObject().name);
}

Canvas* Renderer::canvas() const {
    return canvas_.Get();
}

void Renderer::OnEnable() {
    canvas_ = gameObject().GetComponentInParent<Canvas>();
    RenderWorld::Get().Register(this);
}

void Renderer::OnDisable() {
    RenderWorld::Get().Unregister(this);
}

}  // namespace engine

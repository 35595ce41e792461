/*
 * Refuses a hit only while the component is active, `hole` is set and the point lies inside that
 * rectangle.
 */
#include "engine/ui/click_through_rect.h"

#include "engine/ui/rect_transform_utility.h"

namespace engine {

bool ClickThroughRect::IsRaycastLocationValid(glm::vec2 screen, const Camera* cam) const {
    if (!isActiveAndEnabled()) return true;
    const RectTransform* h = hole.Get();
    if (!h) return true;
    return !RectTransformUtility::RectangleContainsScreenPoint(*h, screen, cam);
}

}  // namespace engine

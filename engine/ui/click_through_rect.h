// A hole in a UI blocker: hits on this object's graphics (and those below it) are refused
// inside `hole`, so pointer events there pass through to what lies beneath (tutorial masks
// that leave one button clickable). With `hole` unset or the component disabled, nothing
// passes through.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ClickThroughRect final : public Component, public ICanvasRaycastFilter {
  public:
    Ref<RectTransform> hole;
    bool IsRaycastLocationValid(glm::vec2 screen, const Camera* eventCamera) const override;
};

}  // namespace engine

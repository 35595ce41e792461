// A scroll view: `content` moves inside `viewport` by dragging. Normalised position 0 shows
// the content's left (bottom) edge, 1 its right (top) edge. Clamped keeps the content inside
// the viewport, Elastic lets it overshoot and springs back, Unrestricted never corrects.
// With inertia the content keeps moving after release and slows down by decelerationRate
// (fraction of velocity kept per second). Motion after release runs in LateUpdate with
// unscaled time.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollMovementType : uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null = this object's rect
    bool horizontal = true;
    bool vertical = false;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    UiEvent<glm::vec2> onValueChanged;  // the normalised position, whenever it changes

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

  protected:
    void LateUpdate() override;

  private:
    RectTransform* ViewRect() const;
    // Content and view extents in the viewport's local space.
    bool Extents(Rect& view, Rect& contentRect) const;
    glm::vec2 Offset(glm::vec2 delta) const;  // how far the content lies outside the view
    void SetContentAnchored(glm::vec2 p);
    bool PointerLocal(const PointerEventData& e, glm::vec2 screen, glm::vec2& out) const;

    glm::vec2 velocity_{0.0f};
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    glm::vec2 lastNotified_{-1.0f};
    bool dragging_ = false;
};

}  // namespace engine

/*
 * Moves a horizontal scroll view card by card and scales the card in focus. Initialize has to run
 * first, because it sets the card count and spacing that the index and position arithmetic depend
 * on. Dragging only updates the focus from the current scroll position; releasing fixes a target,
 * and Update then glides to it frame by frame. ScrollToIndex skips the glide and jumps.
 */
#include "engine/ui/scroll_bar_custom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"

namespace engine {

RectTransform* ScrollBarCustom::Content() const {
    if (RectTransform* c = content.Get()) return c;
    if (engine::ScrollRect* s = ScrollRect.Get()) return s->content.Get();
    return nullptr;
}

float ScrollBarCustom::position() const {
    if (engine::ScrollRect* s = ScrollRect.Get()) return s->horizontalNormalizedPosition();
    return targetPosition;
}

void ScrollBarCustom::SetPosition(float p) {
    if (engine::ScrollRect* s = ScrollRect.Get()) s->SetHorizontalNormalizedPosition(p);
}

void ScrollBarCustom::Initialize() {
    RectTransform* c = Content();
    // The count is taken here and kept, so cards added or removed later need another Initialize.
    // Five cards give a factor of 0.25.
    childCount = c ? c->transform().childCount() : 0;
    factor = FactorFor(childCount);
    ScrollToIndex(1);
}

void ScrollBarCustom::ScrollToIndex(int index) {
    // The inner max keeps the upper bound at 0 when there are no cards, since clamp needs its
    // bounds in order.
    index = std::clamp(index, 0, std::max(0, childCount - 1));
    targetIndex = index;
    targetPosition = factor * static_cast<float>(index);
    shouldSnap = false;
    if (engine::ScrollRect* s = ScrollRect.Get()) s->StopMovement();
    SetPosition(targetPosition);
    ScaleToFocusedChild(index);
    // The select button must always speak of the card in view.
    UpdateSelectButton();
}

void ScrollBarCustom::ClampToEdge(int& index) const {
    const float p = position();
    if (p <= 0.01f)
        index = 0;
    else if (p >= 0.99f)
        index = std::max(0, childCount - 1);
}

int ScrollBarCustom::IndexAt(float p) const {
    if (childCount <= 1 || factor <= 0.0f) return 0;
    // With five cards, position 0.6 gives 2.4 and so card 2; 0.625 gives exactly 2.5, which also
    // rounds to the even 2.
    int index = RoundToInt(RoundHalfEven(p / factor));
    if (p <= 0.01f)
        index = 0;
    else if (p >= 0.99f)
        index = childCount - 1;
    return std::clamp(index, 0, childCount - 1);
}

void ScrollBarCustom::ScaleToFocusedChild(int focusedIndex) {
    RectTransform* c = Content();
    // Checks the live child count, not the stored one, so an index whose card has since gone is
    // ignored.
    if (!c || focusedIndex < 0 || focusedIndex >= c->transform().childCount()) return;
    Transform* focused = c->transform().GetChild(focusedIndex);
    Transform* previous = lastFocusedChild.Get();
    if (previous && previous != focused) {
        // An unfinished scale tween on the card would compete with the new one.
        Tweens().KillTweens(&previous->gameObject());
        Tweens()
            .Scale(*previous, glm::vec3(normalScale, normalScale, 1.0f), scaleTransitionSpeed)
            .SetUpdate(true);
    }
    // Calls that repeat the same card leave its running tween alone; a drag and its release often
    // do this.
    if (previous != focused) {
        Tweens().KillTweens(&focused->gameObject());
        Tweens()
            .Scale(*focused, glm::vec3(focusedScale, focusedScale, 1.0f), scaleTransitionSpeed)
            .SetUpdate(true);
    }
    lastFocusedChild = focused;
}

void ScrollBarCustom::UpdateSelectButton() {
    onFocusChanged.Invoke(targetIndex);
}

void ScrollBarCustom::OnBeginDrag(PointerEventData&) {
    isDragging = true;
    shouldSnap = false;
}

void ScrollBarCustom::OnDrag(PointerEventData&) {
    const int index = IndexAt(position());
    // Listeners hear of a card once as it comes into focus, not on every drag event.
    if (index == targetIndex) return;
    targetIndex = index;
    ScaleToFocusedChild(targetIndex);
    UpdateSelectButton();
}

void ScrollBarCustom::OnEndDrag(PointerEventData&) {
    isDragging = false;
    shouldSnap = true;
    // The glide belongs to the snap, not to the scroll view's inertia.
    if (engine::ScrollRect* s = ScrollRect.Get()) s->StopMovement();
    targetIndex = IndexAt(position());
    targetPosition = factor * static_cast<float>(targetIndex);
    ScaleToFocusedChild(targetIndex);
    UpdateSelectButton();
}

void ScrollBarCustom::Update() {
    if (!shouldSnap || isDragging) return;
    const float p = position();
    // The cap at 1 makes a long frame land on the target instead of passing it. At speed 5, a 0.1
    // s frame covers half the remaining way.
    const float step = std::clamp(snapSpeed * UnscaledDeltaTime(), 0.0f, 1.0f);
    const float next = p + (targetPosition - p) * step;
    // Each step covers a fraction of what is left, so the glide needs this cutoff to end exactly
    // on the target.
    if (std::fabs(targetPosition - next) < 0.001f) {
        SetPosition(targetPosition);
        shouldSnap = false;
    } else {
        SetPosition(next);
    }
}

}  // namespace engine

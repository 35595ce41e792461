// A snapping carousel over a horizontal ScrollRect: each child of the content is one card, the
// card under focus is enlarged, and after a drag the view glides to the nearest card. Card i is
// in focus at the normalised scroll position i / (count - 1); with one card (or none) there is
// only position 0. Whenever the focus may have changed, onFocusChanged tells its index.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollBarCustom final : public Component,
                              public IBeginDragHandler,
                              public IDragHandler,
                              public IEndDragHandler {
  public:
    Ref<engine::ScrollRect> ScrollRect;
    Ref<RectTransform> content;  // the ScrollRect's when unset
    float snapSpeed = 5.0f;
    float normalScale = 0.8f;
    float focusedScale = 1.0f;
    float scaleTransitionSpeed = 0.2f;  // seconds

    bool isDragging = false;
    bool shouldSnap = false;
    int childCount = 0;
    float factor = 0.0f;  // 1 / (childCount - 1), 0 with fewer than two cards
    int targetIndex = 0;
    float targetPosition = 0.0f;
    Ref<Transform> lastFocusedChild;

    // The index of the card in focus (the level list's select button follows it).
    UiEvent<int> onFocusChanged;

    // Counts the cards and focuses the second one (the only one, or none, when fewer).
    void Initialize();
    // Jumps to a card (clamped to the cards there are) and reports the new focus.
    void ScrollToIndex(int index);
    // Near either end the end card wins, whatever the rounding says.
    void ClampToEdge(int& index) const;
    void ScaleToFocusedChild(int focusedIndex);
    void UpdateSelectButton();
    // The card under a scroll position: rounded half to even, then clamped to the edges.
    int IndexAt(float position) const;
    float position() const;

    static float FactorFor(int count) {
        return count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
    }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  protected:
    void Update() override;

  private:
    RectTransform* Content() const;
    void SetPosition(float p);
};

}  // namespace engine

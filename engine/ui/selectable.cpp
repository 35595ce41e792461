/*
 * Turns pointer events into widget state and tells listeners about it. A left press sets a pressed
 * flag in the base class, and the state and tint are worked out from that flag and the
 * interactable check whenever they are asked for. Buttons and toggles act on the click, while the
 * slider acts on press and drag. Slider values pass through one setter that clamps, rounds, moves
 * the anchors and then notifies.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

// ---- Selectable --------------------------------------------------------------------------

void Selectable::Awake() {
    if (!target_) SetTargetGraphic(gameObject().GetComponent<Graphic>());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic is released just when it still names this widget as its tint source, since
    // another widget may have claimed it meanwhile.
    if (Graphic* old = target_.Get(); old && old->tintSource_ == this) old->tintSource_.Reset();
    target_ = g;
    if (g) g->tintSource_ = this;
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// Disabled outranks Pressed, but the flag itself is kept: a widget that becomes interactable again
// while still held shows Pressed.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

glm::vec4 Selectable::CurrentTint() const {
    glm::vec4 c = colors.normalColor;
    switch (currentState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // Clamped after the multiplier, alpha included: a multiplier of 2 takes the default pressed
    // 0.78 to 1.56, which becomes 1.
    return glm::clamp(c * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Interactability is not asked here, or a widget switched off while held would stay pressed.
    if (e.button == PointerButton::Left) pressed_ = false;
}

void Selectable::OnDisable() {
    pressed_ = false;
}

// ---- Button ------------------------------------------------------------------------------

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // An empty gate lets the press through. The gate is not asked when the widget is disabled or
    // not interactable.
    if (clickGate && !clickGate()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

// ---- Toggle ------------------------------------------------------------------------------

void Toggle::Start() {
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) {
    // Setting the same value again stops here, so a listener that writes the value back does not
    // recurse.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ---- Slider ------------------------------------------------------------------------------

namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int AxisOf(SliderDirection d) {
    return (d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft) ? 0 : 1;
}
}  // namespace

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(min_ + (max_ - min_) * n);
}

void Slider::Set(float v, bool notify) {
    // SetRange accepts a min above max, so the bounds are ordered first: std::clamp needs lo <=
    // hi.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    // Compared after rounding: with whole numbers, moves to 2.6 and then 2.9 both give 3 and
    // notify once.
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = AxisOf(direction);
    const float n = normalizedValue();
    const bool rev = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo = fill->anchorMin, hi = fill->anchorMax;
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the other axis keeps
        // its anchors.
        lo[a] = rev ? 1.0f - n : 0.0f;
        hi[a] = rev ? 1.0f : n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo = handle->anchorMin, hi = handle->anchorMax;
        lo[a] = hi[a] = rev ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    const RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->parentRect();
    if (!area) area = gameObject().GetComponent<RectTransform>();
    if (!area) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position,
                                                                  e.pressEventCamera, local))
        return;
    const Rect r = area->rect();
    const int a = AxisOf(direction);
    if (r.size()[a] <= 0.0f) return;
    // With an area starting at -100 and 200 wide, a local 50 gives 150 / 200 = 0.75, or 0.25 when
    // reversed.
    float n = std::clamp((local[a] - r.min()[a]) / r.size()[a], 0.0f, 1.0f);
    if (Reversed(direction)) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // Without the threshold, small moves after the press already count as a drag and move the
    // value.
    e.useDragThreshold = false;
}

}  // namespace engine

// Interactive widgets: Selectable (interactable flag and colour tint of a target graphic),
// Button, Toggle and Slider. A widget is interactable when its own flag is on and every
// CanvasGroup above it allows interaction (see canvas_group.h); a non-interactable widget
// ignores pointer events and shows the disabled tint.
#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

enum class SelectionState : uint8_t { Normal, Pressed, Disabled };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool interactable = true;
    ColorBlock colors;
    // When false the target graphic keeps its own colour (no tint).
    bool tintTransition = true;

    // Graphic tinted by the state; defaults to the Graphic on the same object.
    Graphic* targetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* g);
    // Own flag and every CanvasGroup above.
    bool IsInteractable() const;
    SelectionState currentState() const;
    glm::vec4 CurrentTint() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  protected:
    Selectable() = default;
    void Awake() override;
    void OnDisable() override;

  private:
    Ref<Graphic> target_;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;
    // Asked before a press raises onClick; false keeps the press to itself (a confirmation
    // that raises onClick later, say). Whoever binds onClick need not know about it.
    std::function<bool()> clickGate;
    // Raises onClick when interactable and the gate lets it (what a click does; tests may call
    // it directly).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<bool> onValueChanged;
    // Drawn only while on (the graphic component is enabled / disabled).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;

  protected:
    void Start() override;

  private:
    void UpdateGraphic();
    bool isOn_ = false;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// The value follows the pointer on press and drag, measured across the handle's parent rect
// (or the fill's parent, or the slider's own rect). The fill rect's anchorMax (or anchorMin
// for reversed directions) and the handle's anchors track the normalised value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    UiEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);  // re-clamps the value (notifies if it changes)
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded when wholeNumbers); notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

  protected:
    void OnEnable() override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool whole_ = false;
};

}  // namespace engine

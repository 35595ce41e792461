// Drawable UI elements: Graphic (colour, hit-testing) with Image and Text. A graphic draws
// its RectTransform's rectangle (one is added when missing). Its drawn colour is
// color * tint (set by a Selectable using it as target) with alpha times the CanvasGroup
// alphas above it. A graphic with colour alpha 0 draws nothing but still takes clicks when
// raycastTarget is on: that is how invisible hit areas are made.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Selectable;
class Canvas;

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void SetAlpha(float a) { color.w = a; }
    float alpha() const { return color.w; }
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Tint of the Selectable that drives this graphic (white without one).
    glm::vec4 tint() const;
    // color * tint, alpha times every CanvasGroup alpha up the hierarchy.
    glm::vec4 EffectiveColor() const;
    // Raycast test at a screen point: active, raycastTarget, inside the rect, not hidden by a
    // non-blocking CanvasGroup, not clipped by a RectMask2D, and accepted by every raycast
    // filter on it or its ancestors.
    bool IsHitAt(glm::vec2 screen) const;
    // Active and enabled graphics on this thread (debug overlay).
    static int enabledCount();

  protected:
    Graphic() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Selectable;
    mutable Ref<RectTransform> rect_;
    Ref<Selectable> tintSource_;
};

enum class ImageType : uint8_t { Simple, Sliced, Tiled, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Horizontal: 0 Left, 1 Right. Vertical: 0 Bottom, 1 Top. Radial360: 0 Bottom, 1 Right,
// 2 Top, 3 Left (where the fill starts).
struct FillOrigin {
    static constexpr int Left = 0, Right = 1;
    static constexpr int Bottom = 0, Top = 1;
    static constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
};

class Image : public Graphic {
  public:
    std::string sprite;  // SVG file stem; empty draws a plain rectangle in `color`
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1, used by ImageType::Filled
    bool fillClockwise = true;
    // Fit the sprite inside the rect keeping its aspect (centred). The frontend knows the
    // sprite's size and does the fitting.
    bool preserveAspect = false;
    std::string material;  // optional effect name ("Greyscale"); empty = normal

    void SetFillAmount(float f);  // clamped to 0..1
};

// clang-format off
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 36.0f;  // canvas units (reference pixels)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool italic = false;
    bool wrap = true;  // wrap at the rect width; otherwise one line that may overflow
    // Shrinks (never grows beyond fontSizeMax) to fit the rect; the frontend measures.
    bool autoSize = false;
    float fontSizeMin = 10.0f;
    float fontSizeMax = 72.0f;
    bool outline = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 2.0f;  // canvas units
    std::string font;           // empty = the default font

    void SetText(std::string_view t) { text.assign(t); }
};

}  // namespace engine

// A progress bar drawn by width: the bar's rectangle grows from `startvalue` wide at 0 to
// `endvalue` wide at 1 (values outside 0..1 are clamped), its height untouched.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class CustomImageSlider final : public Component {
  public:
    float currentFillValue = 0.0f;
    float startvalue = 0.0f;
    float endvalue = 100.0f;
    Ref<RectTransform> recttransform;  // this object's when unset
    Ref<engine::Image> image;

    void setfillamount(float value);
    void ResetFill() { setfillamount(0.0f); }
    void UpdateFillAmount() { setfillamount(currentFillValue); }
    // The width a fill value gives.
    float WidthFor(float value) const;
};

}  // namespace engine

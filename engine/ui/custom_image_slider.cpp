/*
 * Sets a bar's width by interpolating between two widths: from 20 to 120, a fill of 0.25 gives 45.
 */
#include "engine/ui/custom_image_slider.h"

#include <algorithm>

namespace engine {

float CustomImageSlider::WidthFor(float value) const {
    return startvalue + std::clamp(value, 0.0f, 1.0f) * (endvalue - startvalue);
}

void CustomImageSlider::setfillamount(float value) {
    // Stored unclamped; WidthFor clamps for the width only.
    currentFillValue = value;
    RectTransform* rt = recttransform.Get();
    if (!rt) rt = gameObject().GetComponent<RectTransform>();
    if (rt) rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, WidthFor(value));
}

}  // namespace engine

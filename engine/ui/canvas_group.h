// Group settings for a UI subtree: alpha multiplies down the hierarchy, a non-interactable
// group disables every Selectable below it, and a group that does not block raycasts makes
// every graphic below it unhittable (pointer events pass through to what lies beneath).
// A group with ignoreParentGroups stops the walk: groups above it do not apply.
#pragma once

#include "engine/core/object.h"

namespace engine {

class CanvasGroup final : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }

    // Effects on an object from the active and enabled groups on it and above it.
    static float EffectiveAlpha(const GameObject& obj);
    static bool AllowsInteraction(const GameObject& obj);
    static bool AllowsRaycasts(const GameObject& obj);
};

}  // namespace engine

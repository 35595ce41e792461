// Simple automatic layout: horizontal and vertical layout groups place their active children
// (those with a RectTransform and no LayoutElement.ignoreLayout) in a row or column, from
// their current sizes (or LayoutElement preferred sizes), with padding, spacing and the
// child alignment inside the group's rect. A ContentSizeFitter on the group's object resizes
// it to the preferred size of the row/column. Groups rebuild in LateUpdate each step and
// on demand through LayoutRebuilder.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class LayoutElement final : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1.0f;  // < 0: use the rect's current width
    float preferredHeight = -1.0f;
};

class LayoutGroup : public Component {
  public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Children are stretched across the cross axis to the available size.
    bool childControlCrossSize = false;
    // Leftover space along the axis is shared between children slots.
    bool childForceExpand = false;
    bool reverseArrangement = false;

    // Lays the children out now (children's own groups are not touched).
    void SetLayout();
    // Preferred size of the content along each axis (padding included).
    glm::vec2 PreferredSize() const;

    struct Child {
        RectTransform* rt;
        glm::vec2 size;
    };

  protected:
    explicit LayoutGroup(bool horizontal) : horizontal_(horizontal) {}
    void LateUpdate() override { SetLayout(); }

  private:
    bool horizontal_;
    mutable std::vector<Child> scratch_;  // reused every layout pass
};

class HorizontalLayoutGroup final : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(true) {}
};

class VerticalLayoutGroup final : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(false) {}
};

enum class FitMode : uint8_t { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutRebuilder {
  public:
    // Rebuilds every layout group in the subtree, innermost first, so nested sizes settle in
    // one call.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace engine

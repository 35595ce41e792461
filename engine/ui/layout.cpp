/*
 * Places the children of a group in a row or column and sizes the group to its content. SetLayout
 * first applies the ContentSizeFitter, which needs PreferredSize, then gathers the children again
 * and positions them from the group's new rect. Both use scratch_ as their working list, so
 * neither may run while the other is still reading it. A forced rebuild runs the same pass over a
 * whole subtree, children before parents.
 */
#include "engine/ui/layout.h"

#include <algorithm>

namespace engine {
namespace {

// Alignment as fractions: x 0 left .. 1 right, y 0 upper .. 1 lower.
glm::vec2 AlignmentFraction(TextAnchor a) {
    // TextAnchor lists three columns per row, so the remainder is the column and the quotient the
    // row: MiddleRight is 5, giving x = 2 * 0.5 = 1 and y = 1 * 0.5 = 0.5. Reordering the enum
    // breaks this.
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

using Child = LayoutGroup::Child;

void GatherChildren(const GameObject& go, std::vector<Child>& out, bool reverse) {
    out.clear();
    for (Transform* t : go.transform().children()) {
        GameObject& c = t->gameObject();
        if (!c.activeInHierarchy() || c.IsDestroyed()) continue;
        auto* rt = c.GetComponent<RectTransform>();
        if (!rt) continue;
        glm::vec2 size = rt->rect().size();
        if (auto* le = c.GetComponent<LayoutElement>(); le && le->isActiveAndEnabled()) {
            if (le->ignoreLayout) continue;
            if (le->preferredWidth >= 0.0f) size.x = le->preferredWidth;
            if (le->preferredHeight >= 0.0f) size.y = le->preferredHeight;
        }
        out.push_back({rt, size});
    }
    if (reverse) std::reverse(out.begin(), out.end());
}

}  // namespace

glm::vec2 LayoutGroup::PreferredSize() const {
    std::vector<Child>& kids = scratch_;
    GatherChildren(gameObject(), kids, false);
    const int main = horizontal_ ? 0 : 1, cross = 1 - main;
    float along = 0.0f, across = 0.0f;
    for (auto& k : kids) {
        along += k.size[main];
        across = std::max(across, k.size[cross]);
    }
    if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
    glm::vec2 out;
    out[main] = along + (horizontal_ ? padding.left + padding.right : padding.top + padding.bottom);
    out[cross] =
        across + (horizontal_ ? padding.top + padding.bottom : padding.left + padding.right);
    return out;
}

void LayoutGroup::SetLayout() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    if (auto* fit = gameObject().GetComponent<ContentSizeFitter>();
        fit && fit->isActiveAndEnabled()) {
        const glm::vec2 pref = PreferredSize();
        if (fit->horizontalFit == FitMode::PreferredSize)
            rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, pref.x);
        if (fit->verticalFit == FitMode::PreferredSize)
            rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, pref.y);
    }
    std::vector<Child>& kids = scratch_;
    GatherChildren(gameObject(), kids, reverseArrangement);
    // Past this point the count is at least one, which the unsigned size() - 1 and the division by
    // the count below rely on.
    if (kids.empty()) return;

    const Rect r = rt->rect();
    const glm::vec2 align = AlignmentFraction(childAlignment);
    const int main = horizontal_ ? 0 : 1, cross = 1 - main;
    // Inner box measured from the top-left corner, x right and y down.
    const glm::vec2 inner(r.width - padding.left - padding.right,
                          r.height - padding.top - padding.bottom);
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (auto& k : kids)
        total += k.size[main];
    const float extra = inner[main] - total;
    // With 100 inside, two children of 20 and spacing 10, total is 50 and extra 50. Forced
    // expansion adds 25 to each slot, and centred children start at 12.5 and 67.5; without it the
    // row starts at 25.
    const float slotExtra =
        (childForceExpand && extra > 0.0f) ? extra / static_cast<float>(kids.size()) : 0.0f;
    float cursor = slotExtra > 0.0f ? 0.0f : std::max(0.0f, extra) * align[main];
    // An overflowing row is aligned too: 20 too long and centred, it starts at -10 and sticks out
    // equally at both ends.
    if (extra < 0.0f && !childForceExpand) cursor = extra * align[main];

    for (auto& k : kids) {
        glm::vec2 size = k.size;
        if (childControlCrossSize) size[cross] = inner[cross];
        glm::vec2 pos;  // top-left of the child inside the inner box
        pos[main] = cursor + slotExtra * align[main];
        pos[cross] = (inner[cross] - size[cross]) * align[cross];
        cursor += k.size[main] + slotExtra + spacing;

        RectTransform* c = k.rt;
        // Anchors go first, because SetAnchoredPosition converts against them. Anchored y points
        // up from the parent's top edge, so a child 10 down, 40 high with pivot 0.5 gets -10 - 20
        // = -30.
        c->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
        c->sizeDelta = size;
        const float left = padding.left + pos.x;
        const float top = padding.top + pos.y;
        c->SetAnchoredPosition({left + size.x * c->pivot.x, -top - size.y * (1.0f - c->pivot.y)});
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    GameObject& go = root->gameObject();
    // Descends only through children that have a RectTransform; groups below any other child are
    // not reached.
    for (Transform* t : go.transform().children())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>())
            ForceRebuildLayoutImmediate(rt);
    std::vector<LayoutGroup*> groups;
    go.GetComponents<LayoutGroup>(groups);
    for (LayoutGroup* g : groups)
        if (g->isActiveAndEnabled()) g->SetLayout();
}

}  // namespace engine

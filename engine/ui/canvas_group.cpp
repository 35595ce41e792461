/*
 * Combines the active groups on an object and its ancestors in one upward walk, as a product of
 * alphas or an AND of flags; with no group met, the result stays 1 or true.
 */
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {
// Calls fn for each active group from obj upwards until one ignores its parents.
template <typename Fn>
void ForEachGroup(const GameObject& obj, Fn&& fn) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        auto* g = go.GetComponent<CanvasGroup>();
        // A switched-off group is passed over entirely, so its ignoreParentGroups does not end the
        // walk either.
        if (!g || !g->isActiveAndEnabled()) continue;
        fn(*g);
        if (g->ignoreParentGroups) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1.0f;
    ForEachGroup(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine

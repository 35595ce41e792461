/*
 * Gives a graphic its rectangle, its final colour and its hit test. The rectangle is found on
 * first use and kept in rect_, and the canvas is reached through it. The colour is worked out anew
 * on every call, so changes to the Selectable or the CanvasGroups show at once.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {
thread_local int gEnabledGraphics = 0;
}

int Graphic::enabledCount() {
    return gEnabledGraphics;
}

void Graphic::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
    ++gEnabledGraphics;
}
void Graphic::OnDisable() {
    --gEnabledGraphics;
}

RectTransform* Graphic::rectTransform() const {
    RectTransform* r = rect_.Get();
    // The search runs on first use and again whenever the Ref yields null. The result may still be
    // null, so callers check it.
    if (!r) {
        r = gameObject().GetComponent<RectTransform>();
        rect_ = r;
    }
    return r;
}

Canvas* Graphic::canvas() const {
    RectTransform* r = rectTransform();
    return r ? r->canvas() : nullptr;
}

glm::vec4 Graphic::tint() const {
    const Selectable* s = tintSource_.Get();
    // The Selectable must still name this graphic as its target, so a graphic replaced as target
    // turns white again even while tintSource_ is set.
    if (!s || !s->tintTransition || s->targetGraphic() != this) return glm::vec4(1.0f);
    return s->CurrentTint();
}

glm::vec4 Graphic::EffectiveColor() const {
    glm::vec4 c = color * tint();
    c.w *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

bool Graphic::IsHitAt(glm::vec2 screen) const {
    if (!isActiveAndEnabled() || !raycastTarget) return false;
    const RectTransform* rt = rectTransform();
    Canvas* cv = canvas();
    if (!rt || !cv) return false;
    const Camera* cam = cv->eventCamera();
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) return false;
    if (!CanvasGroup::AllowsRaycasts(gameObject())) return false;
    // The walk starts at the graphic's own object, so masks and filters beside it count too, and
    // one refusal rejects the point.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        for (const auto& c : go.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (dynamic_cast<const RectMask2D*>(c.get())) {
                if (auto* mrt = go.GetComponent<RectTransform>())
                    if (!RectTransformUtility::ScreenRect(*mrt).Contains(screen)) return false;
            }
            if (auto* f = dynamic_cast<const ICanvasRaycastFilter*>(c.get()))
                if (!f->IsRaycastLocationValid(screen, cam)) return false;
        }
    }
    return true;
}

void Image::SetFillAmount(float f) {
    fillAmount = std::clamp(f, 0.0f, 1.0f);
}

}  // namespace engine

/*
 * Each frame starts a pulse on a new press, sets the mark's alpha by whether the pointer is held,
 * and moves the mark to the pointer.
 */
#include "game/tutorial/fingertracker.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace game {

void Fingertracker::Update() {
    if (engine::Input::pointerPressed()) {
        ++clicks;
        if (anim) anim->SetTrigger("Click");
        if (engine::Transform* p = pulse.Get()) {
            // Ends a running pulse and resets the scale first, or quick presses would punch from
            // an already enlarged mark.
            engine::Tweens().KillTweens(&p->gameObject(), true);
            p->localScale = glm::vec3(1.0f);
            engine::Tweens().PunchScale(*p, glm::vec3(kClickPunch), kClickSeconds, 6, 0.8f);
        }
    }
    if (engine::Image* img = image.Get()) {
        const float fade = engine::Runtime::Current()
                               ? engine::Runtime::Current()->time.unscaledDeltaTime() / kFadeSeconds
                               : 1.0f;
        // The fade takes kFadeSeconds in unscaled time: with alpha 0.85, a frame of 0.1 s takes
        // off 0.17. Without a runtime the mark vanishes at once.
        img->color.w = engine::Input::pointerHeld()
                           ? heldAlpha
                           : std::max(0.0f, img->color.w - heldAlpha * fade);
    }
    const glm::vec2 screen = engine::Input::mousePosition() + offset;
    engine::RectTransform* rect = engine::RectTransformOf(gameObject());
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (canvas && canvas->rootCanvas())
        transform().SetPosition(canvas->rootCanvas()->ScreenToUiWorld(screen));
    else
        transform().SetPosition(glm::vec3(screen, transform().position().z));
}

}  // namespace game

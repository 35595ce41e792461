/*
 * Flies coin sprites to a target on screen. Start hides the sprites and queues them, Playmoney
 * takes one from the front, and its landing hides it and puts it back, so the queue holds idle
 * sprites only.
 */
#include "game/meta/play_money.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

void PlayMoney::Awake() {
    maincamera = engine::Camera::main();
}

void PlayMoney::Start() {
    for (const auto& s : moneysprites) {
        if (!s) continue;
        MoneySpritesQueue.push_back(s);
        s->gameObject().SetActive(false);
    }
}

void PlayMoney::Playmoney(const glm::vec3& position, bool isworldpos) {
    engine::Transform* sprite = nullptr;
    // Entries whose sprite no longer exists are discarded on the way to the first live one.
    while (!sprite && !MoneySpritesQueue.empty()) {
        sprite = MoneySpritesQueue.front().Get();
        MoneySpritesQueue.pop_front();
    }
    if (!sprite) return;
    sprite->gameObject().SetActive(true);
    // A screen point is used as it is, without its z; a world point is projected below.
    glm::vec2 screen(position);
    if (isworldpos)
        if (engine::Camera* cam = maincamera.Get())
            screen = glm::vec2(cam->WorldToScreenPoint(position));
    // A sprite under a canvas is placed in that canvas's units; a world sprite on the board.
    glm::vec3 placed(screen, 0.0f);
    auto* rect = sprite->gameObject().GetComponent<engine::RectTransform>();
    if (engine::Canvas* canvas = rect ? rect->canvas() : nullptr)
        placed = canvas->ScreenToUiWorld(screen);
    else if (engine::Camera* cam = maincamera.Get())
        placed = cam->ScreenToPlanePoint(screen);
    sprite->SetPosition(placed);
    if (!target) return;
    // The duration grows with the time scale, so a tween on scaled time still takes half a real
    // second: at scale 2 it is given 1.0.
    const float timeScale = engine::TimeScale();
    engine::Ref<engine::Transform> ref(sprite);
    engine::Tweens()
        .Move(*sprite, target->position(), 0.5f * timeScale)
        .SetEase(engine::Ease::OutCirc)
        .OnComplete([this, ref] {
            if (!ref) return;
            ref->gameObject().SetActive(false);
            MoneySpritesQueue.push_back(ref);
        });
}

}  // namespace game

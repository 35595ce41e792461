/*
 * Shows and hides pop-up panels, keying the card's growth on the panel so that hiding needs no
 * card.
 */
#include "game/meta/popup_card.h"

#include "engine/tween/tween_system.h"

namespace game {

void ShowPopupCard(engine::GameObject& panel, engine::Transform* card) {
    panel.SetActive(true);
    if (!card) return;
    card->localScale = glm::vec3(0.85f, 0.85f, 1.0f);
    // Reopening quickly would otherwise leave two tweens scaling one card.
    engine::Tweens().KillTweens(&panel);
    engine::Tweens()
        .Scale(*card, glm::vec3(1.0f), 0.25f)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(&panel)
        .SetUpdate(true);
}

void HidePopupCard(engine::GameObject& panel) {
    engine::Tweens().KillTweens(&panel, true);
    panel.SetActive(false);
}

}  // namespace game

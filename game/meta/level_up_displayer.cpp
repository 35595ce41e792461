/*
 * Drives the level-up pop-up: it starts hidden, Initialize fills in both levels and shows it, and
 * the continue button hides it and raises OnContinue. The active state of its own game object
 * doubles as the open flag that HandleContinue tests.
 */
#include "game/meta/level_up_displayer.h"

#include <string>

#include "engine/tween/tween_system.h"

namespace game {

void LevelUpDisplayer::Awake() {
    gameObject().SetActive(false);
}

void LevelUpDisplayer::Bind() {
    // Initialize calls this on each showing, so without the flag one press would reach
    // HandleContinue several times.
    if (bound_) return;
    bound_ = true;
    if (auto* b = continueButton.Get()) {
        engine::Ref<LevelUpDisplayer> self(this);
        buttonToken_ = b->onClick.AddListener([self] {
            if (self) self->HandleContinue();
        });
    }
}

void LevelUpDisplayer::OnDestroy() {
    if (auto* b = continueButton.Get(); b && buttonToken_) b->onClick.RemoveListener(buttonToken_);
    buttonToken_ = 0;
}

void LevelUpDisplayer::Initialize(int previousLevel, int currentLevel) {
    Bind();
    if (auto* t = previousLevelText.Get()) t->SetText(std::to_string(previousLevel));
    if (auto* t = currentLevelText.Get()) t->SetText(std::to_string(currentLevel));
    gameObject().SetActive(true);
    if (engine::Transform* card = popupCard.Get()) {
        card->localScale = glm::vec3(0.6f, 0.6f, 1.0f);
        engine::Tweens()
            .Scale(*card, glm::vec3(1.0f), 0.35f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(&gameObject())
            .SetUpdate(true);
    }
}

void LevelUpDisplayer::HandleContinue() {
    // A second press while hiding (or a stray one) must not raise the event again.
    if (!gameObject().activeSelf()) return;
    // The pop-in was registered under this game object, not the card, so this key ends it before
    // the hide.
    engine::Tweens().KillTweens(&gameObject(), true);
    gameObject().SetActive(false);
    // Raised after hiding, so listeners already see showing() as false.
    OnContinue.Invoke();
}

}  // namespace game

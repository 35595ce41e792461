// The screen area that shows while a card is dragged; what dropping on it does is bound by the
// scene (a handler that removes a card calls DragManager::MarkCardDeleted).
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class DragManager;

class CardSellZone : public engine::Component {
  public:
    static constexpr float kFadeDuration = 0.5f;

    engine::Ref<engine::CanvasGroup> sellZoneCanvasGroup;
    engine::Ref<game::DragManager> dragManager;

    void Start() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    void OnDragStart() { Show(); }
    void OnDragEnd() { Hide(); }

  private:
    void FadeTo(float alpha, bool takesInput);
    engine::Ref<game::DragManager> subscribedTo_;
    engine::EventToken token_ = 0;
};

}  // namespace game

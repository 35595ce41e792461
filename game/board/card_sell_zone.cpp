#include "game/board/card_sell_zone.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "game/board/drag_manager.h"

namespace game {

void CardSellZone::Start() {
    if (DragManager* dm = dragManager.Get()) {
        token_ = dm->OnDragStart.Subscribe([this] { Show(); });
        subscribedTo_ = dm;
    }
    Hide();
}

void CardSellZone::OnDestroy() {
    if (DragManager* dm = subscribedTo_.Get()) dm->OnDragStart.Unsubscribe(token_);
    subscribedTo_.Reset();
}

void CardSellZone::Show() {
    FadeTo(1.0f, true);
}

void CardSellZone::Hide() {
    FadeTo(0.0f, false);
}

void CardSellZone::FadeTo(float alpha, bool takesInput) {
    engine::CanvasGroup* cg = sellZoneCanvasGroup.Get();
    if (!cg) return;
    engine::Tweens().KillTweens(cg);
    engine::Tweens().Fade(*cg, alpha, kFadeDuration);
    cg->interactable = takesInput;
    cg->blocksRaycasts = takesInput;
}

}  // namespace game

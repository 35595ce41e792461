#include "game/economy/price_tint.h"

#include "engine/ui/graphic.h"

namespace game {

void PriceTint::Start() {
    if (engine::Text* t = label.Get()) payableColor = t->color;
}

void PriceTint::LateUpdate() {
    engine::Text* t = label.Get();
    if (!t) return;
    refused_ = affordable && !affordable();
    const glm::vec4& want = refused_ ? kRefusedColor : payableColor;
    // The label's own fades (a lifted offer's price fades out) keep their alpha.
    t->color = {want.r, want.g, want.b, t->color.a};
}

}  // namespace game

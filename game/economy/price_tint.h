// Shows a price the player cannot pay right now in a refusing colour, and in its own colour
// again once they can: on the shop's offers, the reroll button and the tray's buttons.
#pragma once

#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

class PriceTint : public engine::Component {
  public:
    static constexpr glm::vec4 kRefusedColor{1.0f, 0.27f, 0.22f, 1.0f};

    engine::Ref<engine::Text> label;
    // Whether the price can be paid now; without it the price is always payable.
    std::function<bool()> affordable;
    // The label's colour when payable: its colour when the tint first looks at it.
    glm::vec4 payableColor{1.0f};

    void Start() override;
    void LateUpdate() override;
    bool refused() const { return refused_; }

  private:
    bool refused_ = false;
};

}  // namespace game

// Coin sprites that fly from where a reward happened to the coin counter on screen. The
// sprites are a fixed set reused in turn; a request with none idle is dropped.
#pragma once

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace game {

class PlayMoney : public engine::Component {
  public:
    engine::Ref<engine::Transform> target;  // the coin counter
    engine::Ref<engine::Camera> maincamera;
    std::vector<engine::Ref<engine::Transform>> moneysprites;
    std::deque<engine::Ref<engine::Transform>> MoneySpritesQueue;

    void Awake() override;
    void Start() override;
    // position is a world point when isworldpos, else a screen point (pixels, top-left).
    void Playmoney(const glm::vec3& position, bool isworldpos);
};

}  // namespace game

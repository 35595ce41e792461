// A delayed grant of in-match coins: the amount asked last is paid one second later.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace game {

class CollectMoney : public engine::Component {
  public:
    float moneyChached = 0;

    // The position is not used. A second request within the second overwrites the amount, so
    // every scheduled grant pays the amount stored last.
    void AddMoneyWithDelay(const glm::vec3& position, int money) {
        AddMoneyWithDelay(position, static_cast<float>(money));
    }
    void AddMoneyWithDelay(const glm::vec3& position, float money);
    void AddMoney();
};

}  // namespace game

// Reward pop-ups ("+5$") that float up where a reward happened, taken from a fixed set in turn.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {
class Animator;
class Camera;
class Text;
}  // namespace engine

namespace game {

// One pop-up.
class Bonus : public engine::Component {
  public:
    engine::Ref<engine::Camera> main;
    engine::Ref<engine::Text> bonustext;
    std::shared_ptr<engine::Animator> bonusanimator;  // may be absent
    engine::Ref<engine::Transform> parent;            // moved to the pop-up's screen position

    // At the exact screen projection of worldpos.
    void playbonus(const glm::vec3& worldpos, float value, bool norandom);
    // Within a small random offset (0.3 world units) of it.
    void playbonus(const glm::vec3& worldpos, float value);

    // "+{0}$" with value in the general number format.
    static std::string BonusText(float value);

  private:
    void Show(const glm::vec3& worldpos, float value);
};

class MoneyCountPanel : public engine::Component {
  public:
    struct bonusQueue {
        std::deque<engine::Ref<Bonus>> bonusUIs;
        std::vector<engine::Ref<Bonus>> bonuses;

        void init();
        // Plays the oldest pop-up and puts it back at the end.
        void playbonus(float moneyvalue, const glm::vec3& pos);
        void playbonus(float moneyvalue, const glm::vec3& pos, bool m);
    };

    bonusQueue BonusQueue;

    void Awake() override { BonusQueue.init(); }
};

}  // namespace game

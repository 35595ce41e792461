// A generic float counter for scene-local balances, optionally seeded from the saved starting
// amount "StartingBalls". Every change notifies with the new value.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

class BaseCurrencyContainer : public engine::Component {
  public:
    engine::Event<float> OnValueChanged;
    engine::Ref<engine::Text> valueText;  // may be absent
    // Seed the balance from "StartingBalls" (default 50) at creation. Set before activation.
    bool inheritdefaultvalue = false;
    float currentValue = 0;

    void Awake() override;

    virtual void AddValue(float amount);
    // Only when amount <= currentValue.
    void RemoveValue(float amount);
    void NullifyValue(float DefaultValue);
    float GetValue() const { return currentValue; }
    void CheckVal();
    virtual void UpdateText();
};

class BallsContainer : public BaseCurrencyContainer {};

}  // namespace game

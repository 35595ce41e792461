// A self-contained integer wallet for a scene: starts at startCoins when the scene starts.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

class CoinCurrency : public engine::Component {
  public:
    int startCoins = 0;
    int currentCoins = 0;
    engine::Ref<engine::Text> coinsText;  // may be absent
    engine::Event<> OnCoinValueChanged;

    void Start() override;
    void OnDestroy() override;
    void AddCoins(int value, bool noinvoke = false);
    // Refused silently when currentCoins < value.
    void RemoveCoins(int value);
    void UpdateCoinsText();

  private:
    engine::EventToken labelToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace game

// The in-match coin balance: starts at the match configuration's defaultCoins, pays for fort
// cards, rerolls and powerups, and survives into the home screen for the skill track.
#pragma once

#include "engine/core/event.h"
#include "engine/core/singleton.h"

namespace engine {
class Text;
}

namespace game {

class CoinsManager : public engine::Singleton<CoinsManager> {
  public:
    engine::Ref<engine::Text> coinsText;  // may be absent
    float coins = 0;
    // The match configuration's defaultCoins, set by the scene that owns the balance.
    float defaultCoins = 0;
    // Raised after every notified change; the label refresh is its first subscriber.
    engine::Event<> OnmoneyValueChanged;

    void AddCoins(float value, bool noinvoke = false);
    // Refused silently (no change, no event) when coins < value.
    void RemoveCoins(float value);
    void RemoveCoins(int value) { RemoveCoins(static_cast<float>(value)); }
    void UpdateCoinsText();
    // Back to defaultCoins, with a notification: the match scene calls it when the match starts.
    void ResetToDefault();

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    engine::EventToken labelToken_ = 0;
};

}  // namespace game

// The persistent balances of the home screen: coins ("Coins") here, diamonds in
// diamond_manager.h. Neither keeps a field: every read and write goes to the save store, and
// each change is one transaction committed at once, so a crash never keeps a purchase while
// refunding its price.
#pragma once

#include <string_view>

#include "engine/core/event.h"
#include "engine/core/singleton.h"

namespace engine {
class Text;
}

namespace game {

namespace balance {
int Read(std::string_view key);
void Write(std::string_view key, int value);
// balance += delta, clamped to the int range.
void Add(std::string_view key, int delta);
// When balance < value: nothing, false. Otherwise balance -= value, true.
bool Remove(std::string_view key, int value);
}  // namespace balance

class CoinManagerGlobal : public engine::Singleton<CoinManagerGlobal> {
  public:
    static constexpr const char* kKey = "Coins";

    engine::Ref<engine::Text> coinsText;  // may be absent
    engine::Event<> OnCoinValueChanged;

    static int Coins() { return balance::Read(kKey); }
    static void SetCoins(int value) { balance::Write(kKey, value); }

    void Start() override;
    void AddCoins(int value, bool noInvoke = false);
    // Refused silently when Coins < value.
    void RemoveCoins(int value);
    // Through the current instance when there is one; else straight to the store, no event.
    static void AddCoinsStatic(int value, bool noInvoke = false);
    void UpdateCoinText();

  protected:
    // Marks itself to survive scene changes (at creation: moving it while the scene updates
    // would skip objects of that pass).
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    engine::EventToken labelToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace game

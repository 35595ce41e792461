/*
 * Keeps an integer wallet whose label is refreshed through the wallet's own change event.
 */
#include "game/meta/coin_currency.h"

#include "engine/ui/graphic.h"
#include "game/core/extension_class.h"

namespace game {

void CoinCurrency::Start() {
    currentCoins = startCoins;
    // The flag keeps a repeated start from adding a second label listener.
    if (!subscribed_) {
        labelToken_ = OnCoinValueChanged.Subscribe([this] { UpdateCoinsText(); });
        subscribed_ = true;
    }
    UpdateCoinsText();
}

void CoinCurrency::OnDestroy() {
    OnCoinValueChanged.Unsubscribe(labelToken_);
}

void CoinCurrency::AddCoins(int value, bool noinvoke) {
    currentCoins += value;
    // Skipping the event also leaves the label at its old amount until the next event or direct
    // refresh.
    if (!noinvoke) OnCoinValueChanged.Invoke();
}

void CoinCurrency::RemoveCoins(int value) {
    if (currentCoins < value) return;
    currentCoins -= value;
    OnCoinValueChanged.Invoke();
}

void CoinCurrency::UpdateCoinsText() {
    if (engine::Text* t = coinsText.Get())
        t->SetText(ExtensionClass::ToKMB(static_cast<float>(currentCoins)));
}

}  // namespace game

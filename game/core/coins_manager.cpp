/*
 * Holds the match coins in memory and tells subscribers when they change; nothing here is written
 * to the save store. The label is refreshed through the same event as other listeners.
 */
#include "game/core/coins_manager.h"

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "game/core/extension_class.h"

namespace game {

void CoinsManager::OnSingletonAwake() {
    // defaultCoins must be set before this point to count as the opening balance; a later value
    // takes effect through ResetToDefault.
    coins = defaultCoins;
    // Only a root object moves on its own; under a parent the whole tree would go along.
    if (!transform().parent())
        if (auto* rt = engine::Runtime::Current()) rt->scenes.MarkKeepAlive(&gameObject());
    labelToken_ = OnmoneyValueChanged.Subscribe([this] { UpdateCoinsText(); });
    UpdateCoinsText();
}

void CoinsManager::OnDestroy() {
    OnmoneyValueChanged.Unsubscribe(labelToken_);
    Singleton::OnDestroy();
}

void CoinsManager::AddCoins(float value, bool noinvoke) {
    coins += value;
    // With noinvoke the label also stays stale until the next notification or a direct
    // UpdateCoinsText.
    if (!noinvoke) OnmoneyValueChanged.Invoke();
}

void CoinsManager::RemoveCoins(float value) {
    if (coins < value) return;
    coins -= value;
    OnmoneyValueChanged.Invoke();
}

void CoinsManager::ResetToDefault() {
    coins = defaultCoins;
    OnmoneyValueChanged.Invoke();
}

void CoinsManager::UpdateCoinsText() {
    if (engine::Text* t = coinsText.Get()) t->SetText(ExtensionClass::ToKMB(coins));
}

}  // namespace game

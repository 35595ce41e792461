#include "game/core/coins_manager.h"

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "game/core/extension_class.h"
#include "game/match/game_manager.h"

namespace game {

namespace {
float DefaultCoins() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->gamedata ? static_cast<float>(gm->gamedata->defaultCoins) : 0.0f;
}
}  // namespace

void CoinsManager::OnSingletonAwake() {
    coins = DefaultCoins();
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
    if (!noinvoke) OnmoneyValueChanged.Invoke();
}

void CoinsManager::RemoveCoins(float value) {
    if (coins < value) return;
    coins -= value;
    OnmoneyValueChanged.Invoke();
}

void CoinsManager::ResetToDefault() {
    coins = DefaultCoins();
    OnmoneyValueChanged.Invoke();
}

void CoinsManager::UpdateCoinsText() {
    if (engine::Text* t = coinsText.Get()) t->SetText(ExtensionClass::ToKMB(coins));
}

}  // namespace game

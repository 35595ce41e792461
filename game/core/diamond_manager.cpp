/*
 * Reads and writes the balance directly through the balance helpers, with no copy held here, and
 * announces changes by event. AddDiamonds and a successful RemoveDiamonds raise
 * OnDiamondValueChanged, which redraws the label once Start has subscribed; SetDiamond only
 * writes.
 */
#include "game/core/diamond_manager.h"

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "game/core/coin_manager_global.h"
#include "game/core/extension_class.h"

namespace game {

int diamondManager::Diamond() {
    return balance::Read(kKey);
}
void diamondManager::SetDiamond(int value) {
    balance::Write(kKey, value);
}

void diamondManager::OnSingletonAwake() {
    if (!transform().parent())
        if (auto* rt = engine::Runtime::Current()) rt->scenes.MarkKeepAlive(&gameObject());
}

void diamondManager::Start() {
    // Guards against a second subscription, whose token would overwrite the first and leave that
    // one impossible to remove in OnDestroy.
    if (!subscribed_) {
        labelToken_ = OnDiamondValueChanged.Subscribe([this] { UpdateDiamondText(); });
        subscribed_ = true;
    }
    UpdateDiamondText();
}

void diamondManager::OnDestroy() {
    OnDiamondValueChanged.Unsubscribe(labelToken_);
    Singleton::OnDestroy();
}

void diamondManager::AddDiamonds(int value, bool noinvoke) {
    balance::Add(kKey, value);
    // With noinvoke the balance still changes, but the label keeps its old text until the next
    // redraw.
    if (!noinvoke) OnDiamondValueChanged.Invoke();
}

void diamondManager::RemoveDiamonds(int value) {
    if (balance::Remove(kKey, value)) OnDiamondValueChanged.Invoke();
}

void diamondManager::UpdateDiamondText() {
    if (engine::Text* t = coinsText.Get())
        t->SetText(ExtensionClass::ToKMB(static_cast<float>(Diamond())));
}

}  // namespace game

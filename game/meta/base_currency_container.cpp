/*
 * Keeps a float balance whose add, remove and reset operations store the value first, then notify
 * listeners and refresh the label.
 */
#include "game/meta/base_currency_container.h"

#include "engine/ui/graphic.h"
#include "game/core/extension_class.h"
#include "game/core/save_store.h"

namespace game {

void BaseCurrencyContainer::Awake() {
    // Adding zero leaves the balance alone but announces it and draws the label.
    AddValue(0);
    CheckVal();
}

void BaseCurrencyContainer::CheckVal() {
    if (!inheritdefaultvalue) return;
    currentValue = prefs::GetFloat("StartingBalls", 50.0f);
    UpdateText();
}

void BaseCurrencyContainer::AddValue(float amount) {
    currentValue += amount;
    OnValueChanged.Invoke(currentValue);
    UpdateText();
}

void BaseCurrencyContainer::RemoveValue(float amount) {
    // Written as a negated comparison so that a NaN amount is refused too.
    if (!(amount <= currentValue)) return;
    currentValue -= amount;
    OnValueChanged.Invoke(currentValue);
    UpdateText();
}

void BaseCurrencyContainer::NullifyValue(float DefaultValue) {
    currentValue = DefaultValue;
    OnValueChanged.Invoke(DefaultValue);
    UpdateText();
}

void BaseCurrencyContainer::UpdateText() {
    // The label shows the shortened form; currentValue keeps the full number.
    if (engine::Text* t = valueText.Get()) t->SetText(ExtensionClass::ToKMB(currentValue));
}

}  // namespace game

/*
 * Holds one number per powerup kind and passes changes on to the units. InitializeParameters gives
 * table entries a reaction callback; a reaction heals or flags the main character, makes units
 * rebuild their stat blocks through RefreshArmy, or does both. Lookups by kind go through
 * GetParameterByType, which may return null, so each caller here treats a miss as nothing to do.
 * SaveParameters and LoadParameters instead walk the table by position.
 */
#include "game/powerups/parameters_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "game/content/item_data.h"
#include "game/core/data_handler.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"

namespace game {

namespace {
// The key rests on the entry's position alone, so reordering the kinds would load stored values
// into other parameters. Index 3 gives "Powerup_3_CurrentValue".
std::string ValueKey(int index) {
    return fmt::format("Powerup_{}_CurrentValue", index);
}
}  // namespace

// Without a DataHandler the health is 0, which makes the amount computed in HandleHeal 0 as well.
int ParametersManager::MainPlayerHealth() {
    DataHandler* d = DataHandler::Instance();
    return d ? d->MainPlayerHealth() : 0;
}

float ParametersManager::MainPlayerAttack() {
    DataHandler* d = DataHandler::Instance();
    return d ? d->MainPlayerAttack() : 0.0f;
}

// The flag keeps Start from repeating a set-up that was already run by a direct call.
// InitializeParameters does not test it, so calling that twice does run everything again.
void ParametersManager::Start() {
    if (!initialized_) InitializeParameters();
}

void ParametersManager::InitializeParameters() {
    initialized_ = true;
    // Without PlayerItemData the entries based on it still get their reaction, but are passed no
    // starting value.
    const BuffsAndParams* base = PlayerItemData ? &PlayerItemData->buffsAndParams : nullptr;
    // The callback captures this as a raw pointer, which holds because the entries live in this
    // object's own table. A kind the lookup misses is skipped.
    auto init = [this](UpgradeType t, void (ParametersManager::*reaction)(float, float),
                       std::optional<float> value, bool assign) {
        if (PowerupParameter* p = GetParameterByType(t))
            p->Initialize([this, reaction](float a, float b) { (this->*reaction)(a, b); }, value,
                          assign);
    };
    const auto health = static_cast<float>(MainPlayerHealth());
    init(UpgradeType::MaxHealth, &ParametersManager::HandleMaxHealth, health, true);
    init(UpgradeType::Heal, &ParametersManager::HandleHeal, health, false);
    init(UpgradeType::AttackIncrease, &ParametersManager::RefreshPlayerStats, MainPlayerAttack(),
         true);
    init(UpgradeType::CritDamage, &ParametersManager::RefreshPlayerStats,
         base ? std::optional<float>(base->CriticalAttackChance) : std::nullopt, true);
    init(UpgradeType::TemporaryAttackBoost, &ParametersManager::RefreshPlayerStats,
         base ? std::optional<float>(base->AttacksDamage) : std::nullopt, false);
    init(UpgradeType::DoubleDamageOnLowHealth, &ParametersManager::HandleDoubleDamageOnLowHealth,
         std::nullopt, true);
    init(UpgradeType::Lifesteal, &ParametersManager::HandleHealthSteal, std::nullopt, true);
    init(UpgradeType::Armor, &ParametersManager::RefreshPlayerStats,
         base ? std::optional<float>(static_cast<float>(base->Armour)) : std::nullopt, true);
    init(UpgradeType::BonusProjectile, &ParametersManager::HandleBonusProjectile, 1.0f, true);
    // Combat reads these from the stat blocks, so a change has to reach them; the authored
    // values stay.
    for (UpgradeType t : {UpgradeType::DamageReduction, UpgradeType::EnemyMissChance})
        if (PowerupParameter* p = GetParameterByType(t))
            p->onClaimAction = [this](float a, float b) { RefreshPlayerStats(a, b); };
}

PowerupParameter* ParametersManager::GetParameterByType(UpgradeType type) {
    const int i = static_cast<int>(type);
    // The size is tested before any indexing, so a table that is too short is never read out of
    // range.
    if (powerupParameters.size() != static_cast<size_t>(kUpgradeTypeCount) || i < 0 ||
        i >= kUpgradeTypeCount)
        return nullptr;
    PowerupParameter& p = powerupParameters[static_cast<size_t>(i)];
    // In a full table with two entries swapped, those two kinds miss while the others still
    // resolve; a wrong entry is never returned in place of the right one.
    return p.type == type ? &p : nullptr;
}

const PowerupParameter* ParametersManager::GetParameterByType(UpgradeType type) const {
    // The cast only shares the lookup code: the other overload changes nothing, and the result is
    // const again on return.
    return const_cast<ParametersManager*>(this)->GetParameterByType(type);
}

void ParametersManager::IncrementParameter(UpgradeType type, float incrementValue) {
    if (PowerupParameter* p = GetParameterByType(type)) p->IncrementValue(incrementValue);
}

void ParametersManager::IncreaseByPercent(UpgradeType type, float percent) {
    if (PowerupParameter* p = GetParameterByType(type)) p->IncreaseByPercent(percent);
}

float ParametersManager::GetParameterCurrentValue(UpgradeType type, bool useall, int usingamount) {
    PowerupParameter* p = GetParameterByType(type);
    if (!p || p->currentValue <= 0) return 0.0f;
    // Copied before spending, because the caller gets the full value: with useall, 12.7 is
    // returned while 12 is passed to UsePowerup.
    const float value = p->currentValue;
    UsePowerup(type, useall ? engine::TruncToInt(value) : usingamount);
    return value;
}

float ParametersManager::GetValueBasedOnPercent(UpgradeType type, float amount, bool useall,
                                                int usingAmount) {
    PowerupParameter* p = GetParameterByType(type);
    if (!p) return 0.0f;
    // A value of 25 with an amount of 200 gives 50, and useall then spends 50, the result, not the
    // stored 25.
    const float result = p->currentValue / 100 * amount;
    UsePowerup(type, useall ? engine::TruncToInt(result) : usingAmount);
    return result;
}

int ParametersManager::ShuffleChanceBasedPowerup(UpgradeType type) {
    const PowerupParameter* p = GetParameterByType(type);
    if (!p) return 0;
    const int r = engine::Random::Range(0, 100);
    // A value of 30 succeeds on draws 0 to 29, which is 30 in 100, and returns 30. A value of 0.5
    // beats a draw of 0 but truncates to 0, the same as a miss.
    return p->currentValue > static_cast<float>(r) ? engine::TruncToInt(p->currentValue) : 0;
}

void ParametersManager::UsePowerup(UpgradeType type, int count) {
    if (PowerupParameter* p = GetParameterByType(type)) p->Use(count);
}

void ParametersManager::ConsumeAll(UpgradeType type) {
    PowerupParameter* p = GetParameterByType(type);
    if (!p || !p->isConsumable || p->currentValue <= 0) return;
    // Written straight to the field, so no reaction is relied on and the army is refreshed
    // explicitly.
    p->currentValue = 0;
    RefreshArmy();
}

void ParametersManager::SaveParameters() {
    for (size_t i = 0; i < powerupParameters.size(); ++i)
        prefs::SetFloat(ValueKey(static_cast<int>(i)), powerupParameters[i].currentValue);
    // One flush after the loop covers all entries; without a store it is skipped.
    if (auto* s = SaveStore()) s->Flush();
    engine::Log::Info("Powerup parameters saved.");
}

void ParametersManager::LoadParameters() {
    for (size_t i = 0; i < powerupParameters.size(); ++i) {
        PowerupParameter& p = powerupParameters[i];
        // An entry with no stored value starts from its default. The assignment runs no reaction,
        // so stat blocks follow only at the next refresh.
        p.currentValue = prefs::GetFloat(ValueKey(static_cast<int>(i)), p.defaultValue);
    }
    engine::Log::Info("Powerup parameters loaded.");
}

IParameterTarget* ParametersManager::Target() const {
    // Null both when no character is set and when the unit does not implement the interface, so
    // callers need a single check.
    return dynamic_cast<IParameterTarget*>(playerch.Get());
}

void ParametersManager::RefreshPlayerStats(float, float) {
    RefreshArmy();
}

void ParametersManager::RefreshArmy() {
    IParameterTarget* hero = Target();
    // The hero comes first and does not depend on the troop registry, so it is refreshed even when
    // no TroopManager exists. The loop below skips it to avoid a second refresh.
    if (hero) hero->RefreshStats();
    TroopManager* troops = TroopManager::Instance();
    if (!troops) return;
    // Copy: a refresh never changes the registry, but the list is not ours to hold.
    const TroopManager::List list = troops->allPlayerTroops;
    for (const auto& ref : list)
        if (auto* unit = dynamic_cast<IParameterTarget*>(ref.Get()); unit && unit != hero)
            unit->RefreshStats();
}

void ParametersManager::HandleMaxHealth(float value, float lastValue) {
    // Refreshed before healing, so the stat block already follows the new maximum. The heal is the
    // difference: value 120 and lastValue 100 give 20.
    RefreshArmy();
    if (IParameterTarget* ch = Target()) ch->Heal(engine::TruncToInt(value - lastValue));
}

void ParametersManager::HandleHeal(float, float) {
    // With useall true the whole stored heal is spent and the 1 is ignored, even if there is no
    // character to receive it. A value of 25 with a main player health of 200 heals 50.
    const float value = GetParameterCurrentValue(UpgradeType::Heal, true, 1);
    if (IParameterTarget* ch = Target())
        ch->Heal(engine::TruncToInt(value / 100 * static_cast<float>(MainPlayerHealth())));
}

void ParametersManager::HandleDoubleDamageOnLowHealth(float, float) {
    if (IParameterTarget* ch = Target()) ch->EnableDoubleDamageOnHealth50();
}

void ParametersManager::HandleHealthSteal(float, float) {
    if (IParameterTarget* ch = Target()) ch->EnableHealthSteal();
    // The share stolen grows with the parameter.
    RefreshArmy();
}

void ParametersManager::HandleBonusProjectile(float, float) {
    RefreshArmy();
}

}  // namespace game

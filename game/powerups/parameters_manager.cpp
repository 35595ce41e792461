#include "game/powerups/parameters_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "game/combat/character_handler.h"
#include "game/content/item_data.h"
#include "game/core/save_store.h"
#include "game/match/data_handler.h"

namespace game {

namespace {
std::string ValueKey(int index) {
    return fmt::format("Powerup_{}_CurrentValue", index);
}
}  // namespace

int ParametersManager::MainPlayerHealth() {
    DataHandler* d = DataHandler::Instance();
    return d ? d->MainPlayerHealth() : 0;
}

float ParametersManager::MainPlayerAttack() {
    DataHandler* d = DataHandler::Instance();
    return d ? d->MainPlayerAttack() : 0.0f;
}

void ParametersManager::Start() {
    if (!initialized_) InitializeParameters();
}

void ParametersManager::InitializeParameters() {
    initialized_ = true;
    const BuffsAndParams* base = PlayerItemData ? &PlayerItemData->buffsAndParams : nullptr;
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
}

PowerupParameter* ParametersManager::GetParameterByType(UpgradeType type) {
    const int i = static_cast<int>(type);
    if (powerupParameters.size() != static_cast<size_t>(kUpgradeTypeCount) || i < 0 ||
        i >= kUpgradeTypeCount)
        return nullptr;
    PowerupParameter& p = powerupParameters[static_cast<size_t>(i)];
    return p.type == type ? &p : nullptr;
}

const PowerupParameter* ParametersManager::GetParameterByType(UpgradeType type) const {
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
    const float value = p->currentValue;
    UsePowerup(type, useall ? engine::TruncToInt(value) : usingamount);
    return value;
}

float ParametersManager::GetValueBasedOnPercent(UpgradeType type, float amount, bool useall,
                                                int usingAmount) {
    PowerupParameter* p = GetParameterByType(type);
    if (!p) return 0.0f;
    const float result = p->currentValue / 100 * amount;
    UsePowerup(type, useall ? engine::TruncToInt(result) : usingAmount);
    return result;
}

int ParametersManager::ShuffleChanceBasedPowerup(UpgradeType type) {
    const PowerupParameter* p = GetParameterByType(type);
    if (!p) return 0;
    const int r = engine::Random::Range(0, 100);
    return p->currentValue > static_cast<float>(r) ? engine::TruncToInt(p->currentValue) : 0;
}

void ParametersManager::UsePowerup(UpgradeType type, int count) {
    if (PowerupParameter* p = GetParameterByType(type)) p->Use(count);
}

void ParametersManager::SaveParameters() {
    for (size_t i = 0; i < powerupParameters.size(); ++i)
        prefs::SetFloat(ValueKey(static_cast<int>(i)), powerupParameters[i].currentValue);
    if (auto* s = SaveStore()) s->Flush();
    engine::Log::Info("Powerup parameters saved.");
}

void ParametersManager::LoadParameters() {
    for (size_t i = 0; i < powerupParameters.size(); ++i) {
        PowerupParameter& p = powerupParameters[i];
        p.currentValue = prefs::GetFloat(ValueKey(static_cast<int>(i)), p.defaultValue);
    }
    engine::Log::Info("Powerup parameters loaded.");
}

void ParametersManager::RefreshPlayerStats(float, float) {
    if (CharacterHandler* ch = playerch.Get()) ch->RefreshStats();
}

void ParametersManager::HandleMaxHealth(float value, float lastValue) {
    CharacterHandler* ch = playerch.Get();
    if (!ch) return;
    ch->RefreshStats();
    ch->Heal(engine::TruncToInt(value - lastValue));
}

void ParametersManager::HandleHeal(float, float) {
    const float value = GetParameterCurrentValue(UpgradeType::Heal, true, 1);
    if (CharacterHandler* ch = playerch.Get())
        ch->Heal(engine::TruncToInt(value / 100 * static_cast<float>(MainPlayerHealth())));
}

void ParametersManager::HandleDoubleDamageOnLowHealth(float, float) {
    if (CharacterHandler* ch = playerch.Get()) ch->doubleDamageOnHealth50 = true;
}

void ParametersManager::HandleHealthSteal(float, float) {
    if (CharacterHandler* ch = playerch.Get()) ch->healthSteal = true;
}

void ParametersManager::HandleBonusProjectile(float, float) {
    if (CharacterHandler* ch = playerch.Get()) ch->RefreshStats();
}

std::vector<PowerupParameter> ParametersManager::Parse(const engine::JsonReader& r) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys())
        if (k != "parameters") r.Fail(k, "unknown field");
    const engine::JsonReader list = r.Array("parameters");
    if (list.Size() != static_cast<size_t>(kUpgradeTypeCount))
        list.Fail(fmt::format("must have exactly {} entries (one per powerup kind), has {}",
                              kUpgradeTypeCount, list.Size()));
    std::vector<PowerupParameter> out;
    out.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::JsonReader item = list.At(i);
        PowerupParameter p = PowerupParameter::Parse(item);
        const auto expected = static_cast<UpgradeType>(i);
        if (p.type != expected)
            item.Fail("type", fmt::format("must be {} (entry {} describes that kind)",
                                          ToString(expected), i));
        out.push_back(std::move(p));
    }
    return out;
}

engine::DataResult<std::vector<PowerupParameter>> ParametersManager::Load(
    const engine::DataDir& data, std::string_view file) {
    return data.Load(file, [](const engine::JsonReader& r) { return Parse(r); });
}

}  // namespace game

/*
 * Holds the arithmetic of one player parameter and reads the parameter table from JSON. Percentage
 * increases are converted to an amount and passed to IncrementValue, the one place here that runs
 * the claim reaction; Use lowers the value without it. Parsing sets the base and current values
 * but leaves maxValue and the reaction to Initialize. The table must list the kinds in enum order,
 * so an entry's index equals its UpgradeType value.
 */
#include "game/content/powerup_parameter.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/content/content_reader.h"

namespace game {

void PowerupParameter::Initialize(ClaimAction claimAction, std::optional<float> value,
                                  bool assignCurrentval) {
    onClaimAction = std::move(claimAction);
    // A missing value counts as 0, which also switches IncreaseByPercent to adding plain points.
    defaultValue = value.value_or(0.0f);
    // Without the flag the current value survives, and only the base and maxValue change.
    if (assignCurrentval) currentValue = defaultValue;
    maxValue = 10 * defaultValue;
}

void PowerupParameter::IncrementValue(float value) {
    engine::Log::Info(fmt::format("IncrementingValueBy {}", value));
    currentValue += value;
    // The reaction runs after the change, so the parameter already holds the new value. The
    // previous one is worked out by subtraction: 100 raised by 20 calls it with (120, 100).
    if (onClaimAction) onClaimAction(currentValue, currentValue - value);
}

void PowerupParameter::IncreaseByPercent(float percent) {
    // The percentage is taken from the base and not from the current value, so increases do not
    // compound: with a base of 200, 10 percent adds 20 each time, giving 220 and then 240. With a
    // base of 0, 10 adds 10.
    float amount = percent;
    if (defaultValue != 0) {
        amount = percent / 100 * defaultValue;
        engine::Log::Info(fmt::format("{}", amount));
    }
    IncrementValue(amount);
}

void PowerupParameter::Use(int count) {
    if (isConsumable) currentValue -= static_cast<float>(count);
}

bool PowerupParameter::Shuffler() const {
    // A value of 25 beats the draws 0 to 24, which is 25 of the 100 possible ones. At 0 or below
    // it never succeeds, and above 99 it always does.
    return currentValue > static_cast<float>(engine::Random::Range(0, 100));
}

PowerupParameter PowerupParameter::Parse(const engine::JsonReader& r,
                                         const engine::SpriteIds& sprites) {
    r.RejectUnknown({"name", "type", "icon", "defaultValue", "currentValue", "isConsumable"});
    PowerupParameter p;
    // Read before the name, because a missing name falls back to the text of the type.
    p.type = EnumAt<UpgradeType>(r.Get("type"), kUpgradeTypeCount);
    p.name = r.Optional<std::string>("name", std::string(ToString(p.type)));
    p.icon = sprites.Optional(r, "icon");
    // Chances and shares are percentages; every other parameter is an amount.
    const bool percent = p.type == UpgradeType::CritChance || p.type == UpgradeType::Lifesteal ||
                         p.type == UpgradeType::DamageReduction ||
                         p.type == UpgradeType::EnemyMissChance ||
                         p.type == UpgradeType::MultiAttackChance;
    const float top = percent ? bounds::kPercent : bounds::kHealth;
    p.defaultValue = r.OptionalRange("defaultValue", 0.0f, 0.0f, top);
    // When left out, the current value starts at the base value just read.
    p.currentValue = r.OptionalRange("currentValue", p.defaultValue, 0.0f, top);
    p.isConsumable = r.Optional("isConsumable", false);
    return p;
}

std::vector<PowerupParameter> ParsePowerupParameters(const engine::JsonReader& r,
                                                     const engine::SpriteIds& sprites) {
    r.RejectUnknown({"parameters"});
    const engine::JsonReader list = r.Array("parameters");
    if (list.Size() != static_cast<size_t>(kUpgradeTypeCount))
        list.Fail(fmt::format("must have exactly {} entries (one per powerup kind), has {}",
                              kUpgradeTypeCount, list.Size()));
    std::vector<PowerupParameter> out;
    out.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::JsonReader item = list.At(i);
        PowerupParameter p = PowerupParameter::Parse(item, sprites);
        // With the exact count checked above, matching each position to its kind also rules out
        // duplicates and omissions.
        const auto expected = static_cast<UpgradeType>(i);
        if (p.type != expected)
            item.Fail("type", fmt::format("must be {} (entry {} describes that kind)",
                                          ToString(expected), i));
        out.push_back(std::move(p));
    }
    return out;
}

engine::DataResult<std::vector<PowerupParameter>> LoadPowerupParameters(const engine::DataDir& data,
                                                                        std::string_view file) {
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    return data.Load(
        file, [&](const engine::JsonReader& r) { return ParsePowerupParameters(r, sprites); });
}

}  // namespace game

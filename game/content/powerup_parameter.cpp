#include "game/content/powerup_parameter.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

void PowerupParameter::Initialize(ClaimAction claimAction, std::optional<float> value,
                                  bool assignCurrentval) {
    onClaimAction = std::move(claimAction);
    defaultValue = value.value_or(0.0f);
    if (assignCurrentval) currentValue = defaultValue;
    maxValue = 10 * defaultValue;
}

void PowerupParameter::IncrementValue(float value) {
    engine::Log::Info(fmt::format("IncrementingValueBy {}", value));
    currentValue += value;
    if (onClaimAction) onClaimAction(currentValue, currentValue - value);
}

void PowerupParameter::IncreaseByPercent(float percent) {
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
    return currentValue > static_cast<float>(engine::Random::Range(0, 100));
}

PowerupParameter PowerupParameter::Parse(const engine::JsonReader& r) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys()) {
        static constexpr std::string_view known[] = {
            "name", "type", "icon", "defaultValue", "currentValue", "isConsumable"};
        if (std::find(std::begin(known), std::end(known), k) == std::end(known))
            r.Fail(k, "unknown field");
    }
    PowerupParameter p;
    const std::string type = r.Require<std::string>("type");
    auto t = UpgradeTypeFromString(type);
    if (!t) r.Fail("type", "unknown value \"" + type + "\"");
    p.type = *t;
    p.name = r.Optional<std::string>("name", type);
    p.icon = r.Optional<std::string>("icon", {});
    p.defaultValue = r.Optional("defaultValue", 0.0f);
    p.currentValue = r.Optional("currentValue", p.defaultValue);
    p.isConsumable = r.Optional("isConsumable", false);
    return p;
}

std::vector<PowerupParameter> ParsePowerupParameters(const engine::JsonReader& r) {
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

engine::DataResult<std::vector<PowerupParameter>> LoadPowerupParameters(const engine::DataDir& data,
                                                                        std::string_view file) {
    return data.Load(file, [](const engine::JsonReader& r) { return ParsePowerupParameters(r); });
}

}  // namespace game

// One player parameter: a numeric value per powerup kind with its base value (the reference for
// percentage increases), an optional reaction to every increase, and spending for consumables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"
#include "engine/data/sprite_ids.h"
#include "game/content/upgrade_type.h"

namespace game {

struct PowerupParameter {
    // (new value, previous value)
    using ClaimAction = std::function<void(float, float)>;

    std::string name;
    UpgradeType type = UpgradeType::MaxHealth;
    std::string icon;  // sprite id of the powerup cards of this kind
    float defaultValue = 0;
    float currentValue = 0;
    float maxValue = 0;  // 10 x defaultValue after Initialize; nothing enforces it
    bool isConsumable = false;
    ClaimAction onClaimAction;

    void Initialize(ClaimAction claimAction, std::optional<float> defaultValue,
                    bool assignCurrentval);
    // Logs "IncrementingValueBy {value}", adds it (no upper limit), then runs the reaction.
    void IncrementValue(float value);
    // percent of defaultValue, or percentage points when defaultValue is 0.
    void IncreaseByPercent(float percent);
    // Consumables lose `count` (the value may become negative).
    void Use(int count);
    // True when the value is above an integer drawn from 0..99.
    bool Shuffler() const;

    // The icon must be a sprite of `sprites` (any id without a list).
    static PowerupParameter Parse(const engine::JsonReader& r,
                                  const engine::SpriteIds& sprites = {});
};

// data/parameters/parameters.json: {"parameters": [24 entries, entry i of kind i]}.
std::vector<PowerupParameter> ParsePowerupParameters(const engine::JsonReader& r,
                                                     const engine::SpriteIds& sprites = {});
engine::DataResult<std::vector<PowerupParameter>> LoadPowerupParameters(
    const engine::DataDir& data, std::string_view file = "parameters/parameters.json");

}  // namespace game

// What the screens between matches are made of, read from data/game/meta.json: the publisher's
// privacy-policy and terms-of-use addresses, the troops that take permanent upgrades and their
// diamond prices, and the skill track (the three skills and the coin price of each card).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json_reader.h"
#include "engine/data/sprite_ids.h"

namespace game {

class TroopCatalogue;

enum class SkillsType { Attack = 0, MaxHealth = 1, Defence = 2 };
inline constexpr int kSkillsTypeCount = 3;
std::string_view ToString(SkillsType type);
std::optional<SkillsType> SkillsTypeFromString(std::string_view name);

struct SkillDef {
    std::string name;  // shown on the home screen
    int Index = 0;     // names the stored level ("SkillsLevel0")
    SkillsType type = SkillsType::Attack;
    std::string Icon;  // sprite id
};

struct MetaConfig {
    // Fixed https addresses; never taken from a saved value.
    std::string privacyPolicyUrl;
    std::string termsOfUseUrl;

    // Permanent upgrades: one row per troop id, each stat's button priced
    // defaultPrice + level x priceIncreaseFactor diamonds.
    std::vector<std::string> upgradeTroops;
    int upgradeDefaultPrice = 1;
    int upgradePriceIncreaseFactor = 1;

    // Indexed by SkillsType value.
    std::array<SkillDef, kSkillsTypeCount> skills;
    // The coin price of card i of the track; 0 is free.
    std::vector<int> skillPrices;

    // With `troops`, every upgrade troop must be one of the player's definitions; sprites are
    // checked against `sprites`.
    static MetaConfig Parse(const engine::JsonReader& r, const TroopCatalogue* troops,
                            const engine::SpriteIds& sprites);
};

inline constexpr const char* kMetaConfigPath = "game/meta.json";

}  // namespace game

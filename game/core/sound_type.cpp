#include "game/core/sound_type.h"

#include <array>
#include <utility>

namespace game {

namespace {
constexpr std::array<std::pair<SoundType, std::string_view>, 12> kNames = {{
    {SoundType::TroopSpawn, "TroopSpawn"},
    {SoundType::CardPick, "CardPick"},
    {SoundType::Upgrade, "Upgrade"},
    {SoundType::BowSound, "BowSound"},
    {SoundType::RocketLauncher, "RocketLauncher"},
    {SoundType::BlastSound, "BlastSound"},
    {SoundType::impactSound, "impactSound"},
    {SoundType::WinSound, "WinSound"},
    {SoundType::LoseSound, "LoseSound"},
    {SoundType::MeleeAttack, "MeleeAttack"},
    {SoundType::CharacterDeath, "CharacterDeath"},
    {SoundType::FreezeBlast, "FreezeBlast"},
}};
}  // namespace

std::string_view ToString(SoundType type) {
    for (auto& [t, n] : kNames)
        if (t == type) return n;
    return "Unknown";
}

std::optional<SoundType> SoundTypeFromString(std::string_view name) {
    for (auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

}  // namespace game

/*
 * Converts sound kinds to names and back through one constant table, so both directions share the
 * same spelling.
 */
#include "game/core/sound_type.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {
// Each name matches its enumerator letter for letter, including the lower-case start of
// impactSound. A new kind needs its own entry here.
constexpr auto kNames = engine::MakeEnumNames<SoundType>({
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
});
}  // namespace

std::string_view ToString(SoundType type) {
    return kNames.Name(type);
}

// The result can be empty, so callers must test it before use.
std::optional<SoundType> SoundTypeFromString(std::string_view name) {
    return kNames.Parse(name);
}

}  // namespace game

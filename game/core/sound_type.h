// The game's sound kinds (the gaps in the numbering are intended) and the background modes.
#pragma once

#include <optional>
#include <string_view>

namespace game {

enum class SoundType {
    TroopSpawn = 0,
    CardPick = 1,
    Upgrade = 4,
    BowSound = 9,
    RocketLauncher = 10,
    BlastSound = 11,
    impactSound = 12,
    WinSound = 13,
    LoseSound = 14,
    MeleeAttack = 18,
    CharacterDeath = 19,
    FreezeBlast = 20,
};

enum class BackgroundMode { MainMenu = 0, Combat = 1, CardChoosing = 2, BallMode = 3 };

std::string_view ToString(SoundType type);
std::optional<SoundType> SoundTypeFromString(std::string_view name);

}  // namespace game

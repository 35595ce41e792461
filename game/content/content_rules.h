// The rules that tie the data files together, checked once everything is loaded: what each
// file's own fields cannot tell (a level without a map buff, two levels that look the same, an
// enemy kind a level fields without a skin, a fort whose troop wears no look at its top level,
// a wave file for no level...). The game's start stops at the first problem; a data check
// lists them all. Every problem is one line "FILE: FIELD: problem".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data_report.h"
#include "game/core/character_team.h"

namespace game {

struct BuildingsDataAll;
struct CombatContent;
struct GameData;
struct ItemData;
struct LevelRecords;
struct WaveSchedule;
class TroopCatalogue;

// What the rules read. Absent parts (null) are not checked: a check of a data set whose
// file failed to load reports that file, not its consequences.
struct ContentSet {
    const GameData* gameData = nullptr;
    const TroopCatalogue* troops = nullptr;
    const ItemData* hero = nullptr;
    const LevelRecords* levels = nullptr;
    const std::map<int, WaveSchedule>* waves = nullptr;
    const BuildingsDataAll* buildings = nullptr;
    const CombatContent* combat = nullptr;

    // A grid of the board: its size and the lock number of each cell (missing ones are free).
    struct Grid {
        CharacterTeam team = CharacterTeam::Player;
        std::string field;  // "player" or "enemy" in layouts/board.json
        int columns = 0;
        int rows = 0;
        std::vector<int> lockAmounts;
    };
    std::vector<Grid> grids;
    // The shop's option slots of the board; unset: not checked.
    std::optional<int> optionSlots;
};

inline constexpr const char* kBoardFile = "layouts/board.json";
inline constexpr const char* kGameDataFile = "game/game_data.json";
inline constexpr const char* kMapFile = "LevelData/Map.json";
inline constexpr const char* kWeaponsFile = "weapons/weapons.json";
inline constexpr const char* kCatalogueFile = "buildings/catalogue.json";

// The shop offers this many cards at a time, each on an option slot of its own.
inline constexpr int kShopOffer = 3;

void CheckContentRules(const ContentSet& set, engine::DataReport& report);

// "troops/<id>.json", "buildings/defs/<id>.json".
std::string TroopFile(std::string_view id);
std::string BuildingFile(std::string_view id);

}  // namespace game

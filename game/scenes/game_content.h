// Everything the game reads from data/, once at start-up and in one place, shared read-only by
// the three scenes: boot settings, the match configuration, troops with the hero, the level
// records and wave schedules, the board and combat content, the sound table and the layouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include <map>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"
#include "game/board/board_layout.h"
#include "game/content/battlefield_advance.h"
#include "game/content/combat_content.h"
#include "game/content/game_data.h"
#include "game/content/map_array_loader.h"
#include "game/content/meta_config.h"
#include "game/content/powerup_records.h"
#include "game/content/wave_schedule.h"
#include "game/core/audio_manager.h"
#include "game/scenes/scene_layouts.h"
#include "game/tutorial/tutorial_data.h"

namespace game {

// data/game/boot.json: the boot controller's settings.
struct BootConfig {
    glm::vec4 fadeColor{0, 0, 0, 1};
    int sceneMargin = 2;
    std::vector<int> mapSkins;
    bool useDeterministicSkins = true;
    int deterministicSkinSeed = 1337;
    bool overwriteWithinRange = false;

    static BootConfig Parse(const engine::JsonReader& r);
};

class TroopCatalogue;
struct ItemData;

struct GameContent {
    BootConfig boot;
    GameData gameData;
    std::shared_ptr<const LevelRecords> levels;
    // The level records check their enemies against it, the board's buildings use it.
    std::shared_ptr<const TroopCatalogue> troops;
    // The player's main character (troops/hero.json): the match's hero and the saved stats.
    const ItemData* hero = nullptr;
    std::shared_ptr<const BoardContent> board;
    std::shared_ptr<const CombatContent> combat;
    // By level index; a level without a file has none.
    std::shared_ptr<const std::map<int, WaveSchedule>> waves;
    // The rewards between waves (powerups/) and the battlefield advance (layouts/advance.json).
    std::shared_ptr<const PowerupContent> powerups;
    BattlefieldAdvance advance;
    SoundTable sounds;
    // The guided first level (tutorial/mission.json); none without the file.
    std::shared_ptr<const MissionTutorialData> tutorial;
    // The home screen's prices, skills and publisher addresses.
    MetaConfig meta;
    // A fingerprint of the data set: a saved match is only continued on the data it was
    // saved with.
    std::string dataVersion;
    BootLayout bootLayout;
    HomeLayout homeLayout;
    MatchLayout matchLayout;
};

inline constexpr const char* kBootConfigPath = "game/boot.json";
inline constexpr const char* kGameDataPath = "game/game_data.json";
inline constexpr const char* kSoundsPath = "sounds.json";
inline constexpr const char* kBootLayoutPath = "layouts/boot.json";
inline constexpr const char* kHomeLayoutPath = "layouts/home.json";
inline constexpr const char* kMatchLayoutPath = "layouts/match.json";
inline constexpr const char* kHeroId = "hero";

// A fingerprint of every JSON file of the data set (16 hex digits).
std::string DataVersion(const engine::DataDir& dir);

// The first problem found, as "FILE: FIELD: problem": every file's own fields, then the rules
// that tie the files together (game/content/content_rules.h).
engine::DataResult<std::shared_ptr<const GameContent>> LoadGameContent(const engine::DataDir& dir);

// The same load into `report`: a first-error report stops at its problem (and gives null); a
// collecting one goes on past every problem it can and gives what loaded.
std::shared_ptr<const GameContent> LoadGameContent(const engine::DataDir& dir,
                                                   engine::DataReport& report);

// Every problem of a data directory, in load order ("FILE: FIELD: problem" each); empty when
// the game would start on it. What fortmerge --check-data prints.
std::vector<std::string> CheckDataDirectory(const engine::DataDir& dir);

struct ContentSet;
// What the content rules read of loaded content.
ContentSet RulesInput(const GameContent& content);

}  // namespace game

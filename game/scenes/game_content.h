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
#include "game/board/board_layout.h"
#include "game/content/battlefield_advance.h"
#include "game/content/combat_content.h"
#include "game/content/game_data.h"
#include "game/content/map_array_loader.h"
#include "game/content/powerup_records.h"
#include "game/content/wave_schedule.h"
#include "game/core/audio_manager.h"
#include "game/scenes/scene_layouts.h"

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

// The first problem found, as "FILE: FIELD: problem".
engine::DataResult<std::shared_ptr<const GameContent>> LoadGameContent(const engine::DataDir& dir);

}  // namespace game

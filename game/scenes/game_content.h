// Everything the three scenes need from data/, read once at start-up and shared read-only:
// boot settings, the match configuration, the level records, the sound table and the layouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/data/data_loader.h"
#include "game/content/game_data.h"
#include "game/content/map_array_loader.h"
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
    // The main character's net stats until its troop definition is wired in.
    float playerNetHealth = 100.0f;
    float playerNetAttack = 10.0f;

    static BootConfig Parse(const engine::JsonReader& r);
};

class TroopCatalogue;

struct GameContent {
    BootConfig boot;
    GameData gameData;
    std::shared_ptr<const LevelRecords> levels;
    // Read once: the level records check their enemies against it, the board's buildings use it.
    std::shared_ptr<const TroopCatalogue> troops;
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

// The first problem found, as "FILE: FIELD: problem".
engine::DataResult<std::shared_ptr<const GameContent>> LoadGameContent(const engine::DataDir& dir);

}  // namespace game

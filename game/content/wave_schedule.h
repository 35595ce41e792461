// The wave schedule records of a level (data/waves/level_NNN.json, NNN = index + 1): authored waves
// of enemy units, each a list of subwaves, the spawn settings, and the castle a level may stand on
// the enemy side. Read once at start-up; the match's wave manager plays a copy.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"

namespace game {

struct ItemData;
class TroopCatalogue;

struct WaveEnemyEntry {
    const ItemData* itemData = nullptr;
    int count = 0;
};

struct WaveDef {
    struct SubwaveDef {
        std::vector<WaveEnemyEntry> enemies;
        // Entries that name a kind with a positive count; the rest spawn nothing.
        int TotalEnemyCount() const;
    };
    float WalkSpeedBuff = 1;
    float SpawnRate = 1;
    std::vector<SubwaveDef> subwaves;
    // The enemy builder's budget in the arranging phase before this wave; -1 (unset): the
    // match configuration's defaultCoins.
    int enemyBudget = -1;
};

// The castle a level stands on the enemy side ("castle" of a schedule file).
struct LevelCastle {
    std::optional<glm::vec3> position;  // world; unset: behind the enemy grid
    float health = 0;
    int armour = 0;
    bool winOnDeath = true;
    bool failOnDeath = false;
    std::string sprite = "castle_enemy";
    float size = 16;  // world height of the picture (it is 1.2 times as wide)
};

// An authored schedule with its spawn settings.
struct WaveSchedule {
    glm::vec3 spawnPoint{0.0f};
    float spawnRadiusX = 10, spawnRadiusY = 6, offscreenSpawnDistance = 5, entryMoveTime = 1;
    int maxGroupSize = 3;
    float groupSpread = 1, horizontalSpawnPadding = 0.35f, minSpawnDelay = 0.1f;
    float subwaveDelay = 2, minSpawnRateModifier = 0.3f;
    bool startWaveOnStart = false;
    std::vector<WaveDef> waves;
    std::optional<LevelCastle> castle;

    // With `sprites`, a castle's sprite must be one of its sprites/<id>.svg.
    static WaveSchedule Parse(const engine::JsonReader& r, const TroopCatalogue& troops,
                              const engine::DataDir* sprites = nullptr);
    static engine::DataResult<WaveSchedule> Load(const engine::DataDir& data, std::string_view path,
                                                 const TroopCatalogue& troops);
    // Every waves/level_NNN.json, by level index; no directory means no schedules. With a
    // collecting `report`, a bad file is reported there and left out.
    static engine::DataResult<std::map<int, WaveSchedule>> LoadLevelSchedules(
        const engine::DataDir& data, const TroopCatalogue& troops,
        engine::DataReport* report = nullptr);
};

// The schedule file of a level (0-based index), when the level has one: numbered like the
// level's map array, from level_001.json for index 0.
std::string WaveScheduleFileForLevel(int levelIndex);

// The schedule a level plays: its own file, else (a level past the authored ones) the last
// authored schedule before it, whose enemies take that level's map buff like any others. Null
// when no schedule at or below the level exists.
const WaveSchedule* ScheduleForLevel(const std::map<int, WaveSchedule>& schedules, int levelIndex);

struct LevelContinuation;

// The schedule a level plays, made for levels past the authored ones (`authoredLevels`, the
// number of map arrays): with a continuation, level A + k repeats the schedule of level
// A - cycle + k mod cycle, its enemy counts, castle and enemy budgets scaled up and its spawns
// sped up by the distance between the two (see LevelContinuation); without one, or for an
// authored level, ScheduleForLevel's. Every scaled number stays within its data range. None when
// no schedule is found.
std::optional<WaveSchedule> LevelSchedule(const std::map<int, WaveSchedule>& schedules,
                                          int levelIndex, int authoredLevels,
                                          const LevelContinuation* continuation);

// The level whose schedule level `levelIndex` repeats (itself for an authored level).
int ContinuationBaseLevel(int levelIndex, int authoredLevels, const LevelContinuation& c);

}  // namespace game

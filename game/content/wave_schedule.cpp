/*
 * Reads authored wave schedules from JSON and picks or derives the one a level plays.
 * LoadLevelSchedules turns each file into a map entry keyed by 0-based level index, going through
 * Load and Parse, which refuse bad values before a schedule exists. LevelSchedule then looks that
 * map up with ScheduleForLevel and, past the authored levels, scales a copy of the schedule
 * ContinuationBaseLevel points to. The map itself is not changed by these lookups.
 */
#include "game/content/wave_schedule.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "game/content/content_reader.h"
#include "game/content/item_data.h"
#include "game/content/level_records.h"

namespace game {

namespace {

// Fields left out keep LevelCastle's defaults, except health, which is required and must be above
// zero. With null `sprites` the sprite id is still checked for its characters, but not against the
// files on disk.
LevelCastle ParseCastle(const engine::JsonReader& c, const engine::DataDir* sprites) {
    c.RejectUnknown(
        {"position", "health", "armour", "winOnDeath", "failOnDeath", "sprite", "size"});
    LevelCastle castle;
    if (c.Has("position")) castle.position = ReadPosition(c, "position", glm::vec3(0.0f));
    castle.health = c.RequireAbove("health", 0.0f, bounds::kHealth);
    castle.armour = c.Optional("armour", castle.armour);
    if (castle.armour < 0) c.Fail("armour", "must not be negative");
    if (castle.armour > static_cast<int>(bounds::kHealth))
        c.Fail("armour", fmt::format("must be at most {}", static_cast<int>(bounds::kHealth)));
    castle.winOnDeath = c.Optional("winOnDeath", castle.winOnDeath);
    castle.failOnDeath = c.Optional("failOnDeath", castle.failOnDeath);
    castle.size = c.Optional("size", castle.size);
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(castle.size > 0.0f)) c.Fail("size", "must be above 0");
    if (castle.size > 100.0f) c.Fail("size", "must be at most 100");
    castle.sprite = c.Optional("sprite", castle.sprite);
    // The explicit empty test is needed because all_of is true for an empty range. The cast to
    // unsigned char matters as well: isalnum is undefined for negative char values.
    const bool plainId =
        !castle.sprite.empty() &&
        std::all_of(castle.sprite.begin(), castle.sprite.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
        });
    if (!plainId) c.Fail("sprite", "'" + castle.sprite + "' is not a sprite id");
    // The id goes straight into a path here, so the character test has to come first: with no
    // slash or dot allowed, it can name nothing but a file directly in sprites/.
    if (sprites) {
        const std::string file = "sprites/" + castle.sprite + ".svg";
        if (auto resolved = sprites->ResolvePath(file); !resolved)
            c.Fail("sprite", "sprite refused: " + resolved.Error());
        if (!sprites->Exists(file))
            c.Fail("sprite",
                   "unknown sprite '" + castle.sprite + "' (no sprites/" + castle.sprite + ".svg)");
    }
    return castle;
}

}  // namespace

std::string WaveScheduleFileForLevel(int levelIndex) {
    // Numbered like the level's map array (LevelData/MapArrays/Level_001_MapArray is index 0).
    return fmt::format("waves/level_{:03}.json", levelIndex + 1);
}

// Finds the last key at or below the level by stepping back from the first key above it. With keys
// 0, 1 and 4, level 3 gets key 1; with only key 2, level 0 gets null. The pointer refers into the
// map and lives no longer than that entry.
const WaveSchedule* ScheduleForLevel(const std::map<int, WaveSchedule>& schedules, int levelIndex) {
    if (schedules.empty() || levelIndex < 0) return nullptr;
    auto it = schedules.upper_bound(levelIndex);
    if (it == schedules.begin()) return nullptr;
    return &std::prev(it)->second;
}

// With 10 authored levels and a cycle of 3, levels 10, 11 and 12 give 7, 8 and 9, and level 13
// starts again at 7. Clamping the cycle to 1..authoredLevels prevents a modulo by zero and a
// negative result.
int ContinuationBaseLevel(int levelIndex, int authoredLevels, const LevelContinuation& c) {
    if (levelIndex < authoredLevels || authoredLevels <= 0) return levelIndex;
    const int cycle = std::clamp(c.cycle, 1, authoredLevels);
    return authoredLevels - cycle + (levelIndex - authoredLevels) % cycle;
}

// Returns a copy, so scaling one level leaves the loaded schedules as they were for the next call.
std::optional<WaveSchedule> LevelSchedule(const std::map<int, WaveSchedule>& schedules,
                                          int levelIndex, int authoredLevels,
                                          const LevelContinuation* continuation) {
    if (!continuation || levelIndex < authoredLevels || authoredLevels <= 0) {
        const WaveSchedule* s = ScheduleForLevel(schedules, levelIndex);
        return s ? std::optional<WaveSchedule>(*s) : std::nullopt;
    }
    const int base = ContinuationBaseLevel(levelIndex, authoredLevels, *continuation);
    const WaveSchedule* source = ScheduleForLevel(schedules, base);
    if (!source) return std::nullopt;
    // In doubles, and every result clamped: a saved level far past the authored ones must
    // still make a schedule the data could have held.
    const double distance = std::min(levelIndex, kMaxLevels) - base;
    // Growth is linear in the distance. Level 12 repeating level 9 has distance 3, so an
    // enemyGrowth of 0.1 gives a factor of 1.3 and turns a count of 10 into 13.
    const double more = 1.0 + static_cast<double>(continuation->enemyGrowth) * distance;
    const double faster = 1.0 + static_cast<double>(continuation->paceGrowth) * distance;
    // Caps the upper end only; the callers below deal with unset and zero values themselves.
    auto scaled = [more](double v, double hi) { return std::min(v * more, hi); };
    WaveSchedule s = *source;
    for (WaveDef& w : s.waves) {
        // Divided rather than multiplied, since a smaller SpawnRate is the faster one: at a pace
        // factor of 1.25, 1 becomes 0.8.
        w.SpawnRate = static_cast<float>(w.SpawnRate / faster);
        // A budget of -1 means unset and must stay exactly that; scaling it would produce a
        // different negative number. A budget of 0 stays 0.
        if (w.enemyBudget >= 0)
            w.enemyBudget = static_cast<int>(std::lround(scaled(w.enemyBudget, bounds::kPrice)));
        // Entries with a count of 0 stay at 0, while a positive count is held at 1 or more so that
        // rounding cannot remove the entry.
        for (WaveDef::SubwaveDef& sw : w.subwaves)
            for (WaveEnemyEntry& e : sw.enemies)
                if (e.count > 0)
                    e.count =
                        std::max(1, static_cast<int>(std::lround(scaled(e.count, bounds::kCount))));
    }
    if (s.castle) {
        s.castle->health = static_cast<float>(scaled(s.castle->health, bounds::kHealth));
        // Armour shares the health limit, the same one ParseCastle checks it against.
        s.castle->armour = static_cast<int>(std::lround(scaled(s.castle->armour, bounds::kHealth)));
    }
    return s;
}

// Entries with null itemData, which Parse keeps for broken troops, are left out of the sum even
// when their count is positive.
int WaveDef::SubwaveDef::TotalEnemyCount() const {
    int total = 0;
    for (const WaveEnemyEntry& e : enemies)
        if (e.itemData && e.count > 0) total += e.count;
    return total;
}

// Settings missing from the file keep the struct's defaults, because each read passes the current
// member as its fallback. The checks rely on Fail not returning.
WaveSchedule WaveSchedule::Parse(const engine::JsonReader& r, const TroopCatalogue& troops,
                                 const engine::DataDir* sprites) {
    r.RejectUnknown({"spawnPoint", "spawnRadiusX", "spawnRadiusY", "offscreenSpawnDistance",
                     "entryMoveTime", "maxGroupSize", "groupSpread", "horizontalSpawnPadding",
                     "minSpawnDelay", "subwaveDelay", "minSpawnRateModifier", "startWaveOnStart",
                     "waves", "castle"});
    using namespace bounds;
    WaveSchedule s;
    s.spawnPoint = ReadPosition(r, "spawnPoint", s.spawnPoint);
    s.spawnRadiusX = r.OptionalRange("spawnRadiusX", s.spawnRadiusX, 0.0f, kDistance);
    s.spawnRadiusY = r.OptionalRange("spawnRadiusY", s.spawnRadiusY, 0.0f, kDistance);
    s.offscreenSpawnDistance =
        r.OptionalRange("offscreenSpawnDistance", s.offscreenSpawnDistance, 0.0f, kDistance);
    s.entryMoveTime = r.OptionalRange("entryMoveTime", s.entryMoveTime, 0.0f, 60.0f);
    s.maxGroupSize = r.OptionalRange("maxGroupSize", s.maxGroupSize, 1, kCount);
    s.groupSpread = r.OptionalRange("groupSpread", s.groupSpread, 0.0f, kDistance);
    // The negated test below also refuses NaN.
    s.horizontalSpawnPadding = r.Optional("horizontalSpawnPadding", s.horizontalSpawnPadding);
    // From pi/2 on no angle is left to draw and the spawner would search for ever.
    if (!(s.horizontalSpawnPadding >= 0.0f && s.horizontalSpawnPadding < 1.5707f))
        r.Fail("horizontalSpawnPadding",
               fmt::format("must be at least 0 and below 1.5707 (pi/2 leaves no spawn angle), "
                           "got {}",
                           s.horizontalSpawnPadding));
    s.minSpawnDelay = r.OptionalRange("minSpawnDelay", s.minSpawnDelay, 0.0f, 60.0f);
    s.subwaveDelay = r.OptionalRange("subwaveDelay", s.subwaveDelay, 0.0f, kSeconds);
    s.minSpawnRateModifier =
        r.OptionalRange("minSpawnRateModifier", s.minSpawnRateModifier, 0.0f, 10.0f);
    s.startWaveOnStart = r.Optional("startWaveOnStart", s.startWaveOnStart);
    const engine::JsonReader waves = r.Array("waves");
    if (waves.Size() == 0) r.Fail("waves", "must list at least one wave");
    if (waves.Size() > static_cast<size_t>(kCount))
        r.Fail("waves", fmt::format("has {} waves, at most {}", waves.Size(), kCount));
    for (const engine::JsonReader& w : waves.Elements()) {
        w.RejectUnknown({"WalkSpeedBuff", "SpawnRate", "subwaves", "enemyBudget"});
        WaveDef wave;
        wave.WalkSpeedBuff = ReadFactor(w, "WalkSpeedBuff", wave.WalkSpeedBuff);
        wave.SpawnRate = w.OptionalRange("SpawnRate", wave.SpawnRate, 0.0f, kSeconds);
        // Read only when present, so that an absent budget stays -1 and remains distinct from an
        // authored 0.
        if (w.Has("enemyBudget")) wave.enemyBudget = w.RequireRange("enemyBudget", 0, kPrice);
        const engine::JsonReader subwaves = w.Array("subwaves");
        // A wave without subwaves never starts spawning, so it would never end.
        if (subwaves.Size() == 0) w.Fail("subwaves", "must list at least one subwave");
        if (subwaves.Size() > static_cast<size_t>(kCount))
            w.Fail("subwaves", fmt::format("has {} subwaves, at most {}", subwaves.Size(), kCount));
        for (const engine::JsonReader& sw : subwaves.Elements()) {
            sw.RejectUnknown({"enemies"});
            WaveDef::SubwaveDef def;
            const engine::JsonReader enemies = sw.Array("enemies");
            // Only the upper end is checked: unlike a wave without subwaves, a subwave with an
            // empty enemy list is accepted.
            if (enemies.Size() > static_cast<size_t>(kCount))
                sw.Fail("enemies",
                        fmt::format("has {} entries, at most {}", enemies.Size(), kCount));
            for (const engine::JsonReader& e : enemies.Elements()) {
                e.RejectUnknown({"itemData", "count"});
                WaveEnemyEntry entry;
                const std::string id = e.Require<std::string>("itemData");
                // An id the catalogue marks as broken is not an error here. Its entry is kept with
                // null itemData, so one bad troop does not also fail every schedule that uses it.
                entry.itemData = troops.Find(id);
                if (!entry.itemData && !troops.IsBroken(id))
                    e.Fail("itemData", "unknown troop '" + id + "'");
                // A player troop among the enemies would keep the enemy side from ever being
                // beaten by the waves running out.
                if (entry.itemData && !entry.itemData->IsEnemy())
                    e.Fail("itemData", "'" + id + "' is a player troop; waves bring enemy troops");
                entry.count = e.RequireRange("count", 0, kCount);
                def.enemies.push_back(entry);
            }
            wave.subwaves.push_back(std::move(def));
        }
        s.waves.push_back(std::move(wave));
    }
    if (r.Has("castle")) s.castle = ParseCastle(r.Object("castle"), sprites);
    return s;
}

// Passes the data directory on as `sprites`, so a castle's picture must exist for files loaded
// this way.
engine::DataResult<WaveSchedule> WaveSchedule::Load(const engine::DataDir& data,
                                                    std::string_view path,
                                                    const TroopCatalogue& troops) {
    return data.Load(
        path, [&troops, &data](const engine::JsonReader& r) { return Parse(r, troops, &data); });
}

// Each file ends either as a map entry or as a problem text. Without a collecting report, or when
// the report's Add returns false, the first problem fails the whole load and the schedules read so
// far are dropped.
engine::DataResult<std::map<int, WaveSchedule>> WaveSchedule::LoadLevelSchedules(
    const engine::DataDir& data, const TroopCatalogue& troops, engine::DataReport* report) {
    using Result = engine::DataResult<std::map<int, WaveSchedule>>;
    std::map<int, WaveSchedule> out;
    if (!data.Exists("waves")) return out;
    auto files = data.ListFiles("waves", ".json");
    if (!files) return Result::Fail(files.Error());
    for (const std::string& file : *files) {
        const std::string name = std::filesystem::path(file).filename().string();
        int level = -1;
        // The length 14 is "level_" (6), three digits and ".json" (5). It is tested first because
        // the digit check reads positions 6 to 8, which a shorter name might not have.
        const bool named = name.size() == 14 && name.rfind("level_", 0) == 0 &&
                           std::all_of(name.begin() + 6, name.begin() + 9, ::isdigit);
        // "level_007.json" gives index 6; "level_000.json" gives -1 and is refused below.
        if (named) level = std::stoi(name.substr(6, 3)) - 1;
        std::string problem;
        // Building the path again from the index and comparing it catches what the pattern misses,
        // such as a wrong ending or another directory. It also means two accepted files cannot
        // share an index.
        if (!named || level < 0 || WaveScheduleFileForLevel(level) != file) {
            problem = engine::DataError::Format(
                file, {}, "name must be level_NNN.json with NNN from 001 (the first level)");
        } else if (auto schedule = Load(data, file, troops)) {
            out.emplace(level, std::move(*schedule));
            continue;
        } else {
            problem = schedule.Error();
        }
        if (!report || !report->Collecting() || !report->Add(problem))
            return Result::Fail(std::move(problem));
    }
    return out;
}

}  // namespace game

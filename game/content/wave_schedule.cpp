#include "game/content/wave_schedule.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <fmt/format.h>

#include "game/content/item_data.h"

namespace game {

namespace {

void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    for (const std::string& key : r.Keys())
        if (std::find(known.begin(), known.end(), key) == known.end()) r.Fail(key, "unknown field");
}

float AboveZero(const engine::JsonReader& r, std::string_view field, float v) {
    if (!(v > 0.0f)) r.Fail(field, "must be above 0");
    return v;
}

LevelCastle ParseCastle(const engine::JsonReader& c, const engine::DataDir* sprites) {
    RejectUnknown(c,
                  {"position", "health", "armour", "winOnDeath", "failOnDeath", "sprite", "size"});
    LevelCastle castle;
    if (c.Has("position")) castle.position = c.Require<glm::vec3>("position");
    castle.health = AboveZero(c, "health", c.Require<float>("health"));
    castle.armour = c.Optional("armour", castle.armour);
    if (castle.armour < 0) c.Fail("armour", "must not be negative");
    castle.winOnDeath = c.Optional("winOnDeath", castle.winOnDeath);
    castle.failOnDeath = c.Optional("failOnDeath", castle.failOnDeath);
    castle.size = AboveZero(c, "size", c.Optional("size", castle.size));
    if (castle.size > 100.0f) c.Fail("size", "must be at most 100");
    castle.sprite = c.Optional("sprite", castle.sprite);
    const bool plainId =
        !castle.sprite.empty() &&
        std::all_of(castle.sprite.begin(), castle.sprite.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
        });
    if (!plainId) c.Fail("sprite", "'" + castle.sprite + "' is not a sprite id");
    if (sprites && !sprites->Exists("sprites/" + castle.sprite + ".svg"))
        c.Fail("sprite",
               "unknown sprite '" + castle.sprite + "' (no sprites/" + castle.sprite + ".svg)");
    return castle;
}

}  // namespace

std::string WaveScheduleFileForLevel(int levelIndex) {
    // Numbered like the level's map array (LevelData/MapArrays/Level_001_MapArray is index 0).
    return fmt::format("waves/level_{:03}.json", levelIndex + 1);
}

const WaveSchedule* ScheduleForLevel(const std::map<int, WaveSchedule>& schedules, int levelIndex) {
    if (schedules.empty() || levelIndex < 0) return nullptr;
    auto it = schedules.upper_bound(levelIndex);
    if (it == schedules.begin()) return nullptr;
    return &std::prev(it)->second;
}

int WaveDef::SubwaveDef::TotalEnemyCount() const {
    int total = 0;
    for (const WaveEnemyEntry& e : enemies)
        if (e.itemData && e.count > 0) total += e.count;
    return total;
}

WaveSchedule WaveSchedule::Parse(const engine::JsonReader& r, const TroopCatalogue& troops,
                                 const engine::DataDir* sprites) {
    RejectUnknown(
        r, {"spawnPoint", "spawnRadiusX", "spawnRadiusY", "offscreenSpawnDistance", "entryMoveTime",
            "maxGroupSize", "groupSpread", "horizontalSpawnPadding", "minSpawnDelay",
            "subwaveDelay", "minSpawnRateModifier", "startWaveOnStart", "waves", "castle"});
    WaveSchedule s;
    s.spawnPoint = r.Optional("spawnPoint", s.spawnPoint);
    s.spawnRadiusX = r.Optional("spawnRadiusX", s.spawnRadiusX);
    s.spawnRadiusY = r.Optional("spawnRadiusY", s.spawnRadiusY);
    s.offscreenSpawnDistance = r.Optional("offscreenSpawnDistance", s.offscreenSpawnDistance);
    s.entryMoveTime = r.OptionalRange("entryMoveTime", s.entryMoveTime, 0.0f, 60.0f);
    s.maxGroupSize = r.OptionalRange("maxGroupSize", s.maxGroupSize, 1, 1000);
    s.groupSpread = r.Optional("groupSpread", s.groupSpread);
    s.horizontalSpawnPadding = r.Optional("horizontalSpawnPadding", s.horizontalSpawnPadding);
    s.minSpawnDelay = r.OptionalRange("minSpawnDelay", s.minSpawnDelay, 0.0f, 600.0f);
    s.subwaveDelay = r.OptionalRange("subwaveDelay", s.subwaveDelay, 0.0f, 600.0f);
    s.minSpawnRateModifier =
        r.OptionalRange("minSpawnRateModifier", s.minSpawnRateModifier, 0.0f, 100.0f);
    s.startWaveOnStart = r.Optional("startWaveOnStart", s.startWaveOnStart);
    const engine::JsonReader waves = r.Array("waves");
    if (waves.Size() == 0) r.Fail("waves", "must list at least one wave");
    for (const engine::JsonReader& w : waves.Elements()) {
        RejectUnknown(w, {"WalkSpeedBuff", "SpawnRate", "subwaves"});
        WaveDef wave;
        wave.WalkSpeedBuff = w.OptionalRange("WalkSpeedBuff", wave.WalkSpeedBuff, 0.0f, 100.0f);
        wave.SpawnRate = w.OptionalRange("SpawnRate", wave.SpawnRate, 0.0f, 600.0f);
        for (const engine::JsonReader& sw : w.Array("subwaves").Elements()) {
            RejectUnknown(sw, {"enemies"});
            WaveDef::SubwaveDef def;
            for (const engine::JsonReader& e : sw.Array("enemies").Elements()) {
                RejectUnknown(e, {"itemData", "count"});
                WaveEnemyEntry entry;
                const std::string id = e.Require<std::string>("itemData");
                entry.itemData = troops.Find(id);
                if (!entry.itemData) e.Fail("itemData", "unknown troop '" + id + "'");
                entry.count = e.RequireNonNegative<int>("count");
                def.enemies.push_back(entry);
            }
            wave.subwaves.push_back(std::move(def));
        }
        s.waves.push_back(std::move(wave));
    }
    if (r.Has("castle")) s.castle = ParseCastle(r.Object("castle"), sprites);
    return s;
}

engine::DataResult<WaveSchedule> WaveSchedule::Load(const engine::DataDir& data,
                                                    std::string_view path,
                                                    const TroopCatalogue& troops) {
    return data.Load(
        path, [&troops, &data](const engine::JsonReader& r) { return Parse(r, troops, &data); });
}

engine::DataResult<std::map<int, WaveSchedule>> WaveSchedule::LoadLevelSchedules(
    const engine::DataDir& data, const TroopCatalogue& troops) {
    using Result = engine::DataResult<std::map<int, WaveSchedule>>;
    std::map<int, WaveSchedule> out;
    if (!data.Exists("waves")) return out;
    auto files = data.ListFiles("waves", ".json");
    if (!files) return Result::Fail(files.Error());
    for (const std::string& file : *files) {
        const std::string name = std::filesystem::path(file).filename().string();
        int level = -1;
        const bool named = name.size() == 14 && name.rfind("level_", 0) == 0 &&
                           std::all_of(name.begin() + 6, name.begin() + 9, ::isdigit);
        if (named) level = std::stoi(name.substr(6, 3)) - 1;
        if (!named || level < 0 || WaveScheduleFileForLevel(level) != file)
            return Result::Fail(engine::DataError::Format(
                file, {}, "name must be level_NNN.json with NNN from 001 (the first level)"));
        auto schedule = Load(data, file, troops);
        if (!schedule) return Result::Fail(schedule.Error());
        out.emplace(level, std::move(*schedule));
    }
    return out;
}

}  // namespace game

/*
 * Reads the map record and the numbered level records from a data directory into one LevelRecords,
 * then serves levels from it by index. LevelRecords::Load walks the indices upward, naming each
 * file through MapArrayLoader::PathFor, until one is missing, so a record's position in the list
 * is its level index. An optional last step compares the directory's contents with the number of
 * records loaded. A problem ends the load unless a collecting report accepts it.
 */
#include "game/content/map_array_loader.h"

#include <cctype>
#include <filesystem>

#include <fmt/format.h>

namespace game {

namespace {

// The level number N of a "Level_N_MapArray" stem, or 0 when the stem has another form.
long long LevelNumberOf(std::string_view stem) {
    constexpr std::string_view kHead = "Level_", kTail = "_MapArray";
    // The stem must be longer than head and tail together, so at least one character is left for
    // the number and the length computed below cannot wrap around.
    if (stem.size() <= kHead.size() + kTail.size() || !stem.starts_with(kHead) ||
        !stem.ends_with(kTail))
        return 0;
    const std::string_view digits =
        stem.substr(kHead.size(), stem.size() - kHead.size() - kTail.size());
    // Nine digits keep n below 1,000,000,000, so the caller's cast to int cannot overflow.
    if (digits.size() > 9) return 0;
    long long n = 0;
    for (char c : digits) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII file name
        // can contain.
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Every JSON file among the map arrays must be one of the `loaded` consecutive levels.
std::string CheckConsecutive(const engine::DataDir& dir, size_t loaded) {
    if (!dir.Exists(kMapArraysDir)) return {};
    auto files = dir.ListFiles(kMapArraysDir, ".json");
    if (!files) return files.Error();
    long long firstAfterGap = 0;
    std::string after;
    for (const std::string& file : *files) {
        const std::filesystem::path path(file);
        const long long n = LevelNumberOf(path.stem().string());
        // Level 10 is "Level_010": "Level_10" or "Level_0010" would never be read.
        if (n < 1 || MapArrayLoader::PathFor(static_cast<int>(n - 1)) + ".json" != file)
            return engine::DataError::Format(
                file, {},
                "not a level file name: levels are Level_001_MapArray.json, "
                "Level_002_MapArray.json and so on");
        // Keeps the lowest number beyond the loaded levels, whatever order the files are listed
        // in. With 3 levels loaded and files 6 and 5 on disk it ends at 5, and the message names
        // Level_004 as missing.
        if (n > static_cast<long long>(loaded) && (!firstAfterGap || n < firstAfterGap)) {
            firstAfterGap = n;
            after = path.filename().string();
        }
    }
    if (!firstAfterGap) return {};
    return engine::DataError::Format(
        MapArrayLoader::PathFor(static_cast<int>(loaded)) + ".json", {},
        fmt::format("missing, yet {} comes after it (a level after a gap is never played)", after));
}

}  // namespace

std::string MapArrayLoader::PathFor(int levelIndex) {
    if (levelIndex < 0) return {};
    // Widened before adding 1 so that the largest int does not overflow. The width of three is a
    // minimum: index 0 gives Level_001, index 999 gives Level_1000.
    return fmt::format("LevelData/MapArrays/Level_{:03}_MapArray",
                       static_cast<long long>(levelIndex) + 1);
}

std::shared_ptr<const MapArrayData> MapArrayLoader::Load(int levelIndex) const {
    if (!records_ || levelIndex < 0) return nullptr;
    // Null has two causes for the caller: an index past the end, or an entry left null because its
    // file was bad.
    if (static_cast<size_t>(levelIndex) >= records_->mapArrays.size()) return nullptr;
    return records_->mapArrays[static_cast<size_t>(levelIndex)];
}

int MapArrayLoader::Count() const {
    // A null entry ends the count as well: with good, null, good the result is 1, although Load(2)
    // still returns a record.
    int i = 0;
    while (Load(i))
        ++i;  // each record is shared, so "releasing" it is dropping the pointer
    return i;
}

engine::DataResult<LevelRecords> LevelRecords::Load(const engine::DataDir& dir,
                                                    const Checks& checks) {
    using Result = engine::DataResult<LevelRecords>;
    // A problem the check can go on past, or the one error of the load.
    auto problem = [&](std::string line) {
        // True means the report took the line and loading may go on. Without a report, or when it
        // is not collecting or Add returns false, the caller must fail with the line itself.
        return checks.report && checks.report->Collecting() && checks.report->Add(line);
    };
    LevelRecords out;
    if (dir.Exists(kMapRecordPath)) {
        auto map = dir.Load(kMapRecordPath, [&](const engine::JsonReader& r) {
            return Map::Parse(r, checks.troops);
        });
        if (map)
            out.map = std::move(*map);
        else if (!problem(map.Error()))
            return Result::Fail(map.Error());
    } else if (checks.required) {
        std::string line = engine::DataError::Format(
            std::string(kMapRecordPath) + ".json", {},
            "file not found: the game needs the map record (enemy kinds, map buffs)");
        if (!problem(line)) return Result::Fail(std::move(line));
    }
    const engine::SpriteIds sprites = engine::SpriteIds::Of(dir);
    for (int i = 0; i < kMaxLevels; ++i) {
        std::string path = MapArrayLoader::PathFor(i);
        if (!dir.Exists(path)) break;
        auto rec = dir.Load(
            path, [&](const engine::JsonReader& r) { return MapArrayData::Parse(r, sprites); });
        if (!rec) {
            if (!problem(rec.Error())) return Result::Fail(rec.Error());
            // The null entry holds the place, so later levels keep their index: if level 2 is bad,
            // level 3 must still land at index 2.
            out.mapArrays.push_back(nullptr);
            continue;
        }
        out.mapArrays.push_back(std::make_shared<const MapArrayData>(std::move(*rec)));
    }
    // A first level that exists but is bad has left a null entry, so it is not reported as missing
    // too.
    if (checks.required && out.mapArrays.empty()) {
        std::string line =
            engine::DataError::Format(MapArrayLoader::PathFor(0) + ".json", {},
                                      "file not found: the game needs at least one level");
        if (!problem(line)) return Result::Fail(std::move(line));
    }
    // The size includes null entries, so a bad file that was already reported does not look like a
    // gap.
    if (checks.consecutive)
        if (std::string gap = CheckConsecutive(dir, out.mapArrays.size()); !gap.empty())
            if (!problem(gap)) return Result::Fail(std::move(gap));
    return out;
}

}  // namespace game

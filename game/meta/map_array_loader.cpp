/*
 * Loads the level records from the data directory and hands out a level's map array by its 0-based
 * index. The files are numbered from 1, and PathFor is the one place that converts.
 */
#include "game/meta/map_array_loader.h"

#include <fmt/format.h>

namespace game {

std::string MapArrayLoader::PathFor(int levelIndex) {
    if (levelIndex < 0) return {};
    // Index 11 gives "LevelData/MapArrays/Level_012_MapArray"; widening before the + 1 keeps the
    // largest int from overflowing.
    return fmt::format("LevelData/MapArrays/Level_{:03}_MapArray",
                       static_cast<long long>(levelIndex) + 1);
}

std::shared_ptr<const MapArrayData> MapArrayLoader::Load(int levelIndex) const {
    if (!records_ || levelIndex < 0) return nullptr;
    if (static_cast<size_t>(levelIndex) >= records_->mapArrays.size()) return nullptr;
    return records_->mapArrays[static_cast<size_t>(levelIndex)];
}

int MapArrayLoader::Count() const {
    int i = 0;
    // Load returns null past the last record, which ends the count.
    while (Load(i))
        ++i;  // each record is shared, so "releasing" it is dropping the pointer
    return i;
}

engine::DataResult<LevelRecords> LevelRecords::Load(const engine::DataDir& dir) {
    using Result = engine::DataResult<LevelRecords>;
    LevelRecords out;
    if (dir.Exists(kMapRecordPath)) {
        auto map = dir.Load(kMapRecordPath, &Map::Parse);
        if (!map) return Result::Fail(map.Error());
        out.map = std::move(*map);
    }
    for (int i = 0;; ++i) {
        std::string path = MapArrayLoader::PathFor(i);
        // The first missing number ends the scan: with files 001, 002 and 004, two records load.
        if (!dir.Exists(path)) break;
        auto rec = dir.Load(path, &MapArrayData::Parse);
        // One unreadable record fails the whole load, whereas an absent map record is merely
        // skipped.
        if (!rec) return Result::Fail(rec.Error());
        out.mapArrays.push_back(std::make_shared<const MapArrayData>(std::move(*rec)));
    }
    return out;
}

}  // namespace game

// Finding level records by path. Every record is read from data/ once at start-up (LevelRecords)
// and shared read-only; Load then serves it by level index without touching the disk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"
#include "game/content/level_records.h"

namespace game {

inline constexpr const char* kMapRecordPath = "LevelData/Map";
inline constexpr const char* kMapArraysDir = "LevelData/MapArrays";

struct LevelRecords {
    std::optional<Map> map;  // absent when LevelData/Map is missing
    // The consecutive map arrays from level index 0; the first missing file ends the list and
    // records after that gap are never used.
    std::vector<std::shared_ptr<const MapArrayData>> mapArrays;

    // What Load checks beyond each file's own fields (sprite ids are always checked when the
    // data set has sprites). The game's start-up asks for all of it.
    struct Checks {
        // The map's enemyItems name enemy troops of this catalogue, each of its kind.
        const TroopCatalogue* troops = nullptr;
        // A level file after a missing number is refused, as is any other JSON file among
        // the map arrays: the game would never read it.
        bool consecutive = false;
        // LevelData/Map.json and the first level must exist.
        bool required = false;
        // Collecting: a bad file is reported here and loading goes on; its level's entry in
        // mapArrays is then null.
        engine::DataReport* report = nullptr;
    };

    // A missing file is no error unless `required` (the boot controller reports it); a bad
    // one is, with "FILE: FIELD: problem".
    static engine::DataResult<LevelRecords> Load(const engine::DataDir& dir, const Checks& checks);
    static engine::DataResult<LevelRecords> Load(const engine::DataDir& dir) {
        return Load(dir, Checks{});
    }
};

class MapArrayLoader {
  public:
    // "LevelData/MapArrays/Level_{0:000}_MapArray" with {0} = levelIndex + 1 (at least three
    // digits); empty for a negative index.
    static std::string PathFor(int levelIndex);

    explicit MapArrayLoader(std::shared_ptr<const LevelRecords> records = nullptr)
        : records_(std::move(records)) {}

    // The record of a level, or null: only 0 <= levelIndex < the number of loaded records.
    std::shared_ptr<const MapArrayData> Load(int levelIndex) const;
    // Load(0), Load(1), ... up to the first absent record; returns its index.
    int Count() const;

    const std::shared_ptr<const LevelRecords>& records() const { return records_; }

  private:
    std::shared_ptr<const LevelRecords> records_;
};

}  // namespace game

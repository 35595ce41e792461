// The runner's picture of the whole game as one JSON object: scene, clock, match phase and
// result, balances, shop and tray, both grids, troops and units, the hero, panels, buttons, texts,
// and a stateHash over that and every object's placement and the random source, so two runs can be
// compared step for step by one field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace game::runner {

using Json = nlohmann::ordered_json;

// A number as JSON: an integer when it has no fraction, else the shortest text that reads
// back as the same float (so 93.3f prints 93.3, not 93.30000305175781).
Json Number(double value);
Json Number(float value);

class ShopMemory;

struct SnapshotExtras {
    std::optional<int> level;          // the level being played (or selected)
    std::vector<std::string> log;      // lines since the previous snapshot
    const ShopMemory* shop = nullptr;  // offers seen so far, for the slots' "bought"
};

// Every field of the snapshot; fields of pieces the scene does not have are null or empty.
Json BuildSnapshot(engine::Runtime& rt, SnapshotExtras extras);

// FNV-1a over the snapshot without its "log" and "stateHash" fields, every object's name,
// activity and world position in both scenes, and the next value of the random source
// (read from a copy, so hashing changes nothing). 16 hex digits.
std::string StateHash(engine::Runtime& rt, const Json& snapshot);

// One line of JSON; text that is not valid UTF-8 is replaced rather than refused.
std::string Dump(const Json& value);

// The dotted path inside a JSON value ("grids.player.0.card"); in an array a number is an index
// and a word the first element whose "name" it is. Null when it leads nowhere.
const Json* Lookup(const Json& root, std::string_view path);

}  // namespace game::runner

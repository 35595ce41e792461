// A match saved at the start of an arranging phase, so that a game killed mid-match can carry
// on from there: the level and wave, both grids cell by cell (lock number, card building,
// level and health), the in-match coins and build points, the player parameters and powerups
// (level and price of each), the shop's
// offer and reroll price, the enemy builder's points and the random source. It is stored as one
// versioned JSON record under "SavedMatch" together with "GameSaved" (its level), in one
// transaction; a record of another format or data version, or one that does not read back,
// is thrown away with a warning rather than half loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"

namespace game {

struct SavedCard {
    std::string building;  // the building definition's id ("sworder_player")
    int level = 1;
    float health = 0;
    bool operator==(const SavedCard&) const = default;
};

struct SavedCell {
    int lockAmount = 0;
    std::optional<SavedCard> card;
    bool operator==(const SavedCell&) const = default;
};

struct SavedMatchRecord {
    // Bumped whenever the record's shape changes; another format is never read.
    static constexpr int kFormat = 2;

    std::string dataVersion;
    int level = 0;
    int waveIndex = 0;  // the wave the next fight starts (0-based)
    int wavesFought = 0;
    std::vector<SavedCell> playerCells, enemyCells;
    float coins = 0;
    int buildPoints = 0;
    float buildPointProgress = 0;  // the tray's time towards the next point
    // Current value of every player parameter, by UpgradeType value.
    std::vector<float> parameterValues;
    // Level and price of every powerup definition, by its index in the powerup data.
    std::vector<int> powerupLevels;
    std::vector<int> powerupPrices;
    // The building id offered on each shop slot ("" for an empty slot).
    std::vector<std::string> shopOffer;
    int rerollPrice = 0;
    int rerollLevel = 0;
    int enemyBuildPoints = 0;
    engine::Rng::State random{};

    bool operator==(const SavedMatchRecord&) const = default;

    nlohmann::json ToJson() const;
    // Null with `why` when the JSON is not a record of this format.
    static std::optional<SavedMatchRecord> FromJson(const nlohmann::json& j, std::string& why);
    // 16 hex digits over everything the record holds: two records restore the same phase
    // exactly when their hashes agree.
    std::string Hash() const;
};

namespace saved_match {

inline constexpr const char* kRecordKey = "SavedMatch";

// Writes the record and "GameSaved" = its level in one transaction. False (and nothing
// written) when the store refuses.
bool Save(const SavedMatchRecord& record);

struct LoadResult {
    std::optional<SavedMatchRecord> record;
    std::string warning;  // why a stored record was refused (and cleared)
};
// The stored record when it is whole, of this format and of `dataVersion`; anything else that is
// stored is cleared and reported.
LoadResult Load(std::string_view dataVersion);
// The record as stored, unchecked against the data version (for the snapshot); null when none
// or unreadable.
std::optional<SavedMatchRecord> Peek();
// Removes the record and sets "GameSaved" to -1, in one transaction.
void Clear();
bool Exists();

}  // namespace saved_match

}  // namespace game

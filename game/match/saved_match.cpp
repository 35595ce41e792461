/*
 * Turns a match record into JSON and back, and keeps it in the save store next to the "GameSaved"
 * marker. Reading is strict: small typed helpers throw Bad at the first field that is missing,
 * mistyped or out of range, and FromJson catches it, so a caller gets a whole record or none. Save
 * and Clear change the record and marker together, because Load accepts a record only while its
 * level equals the marker. Load discards what it refuses, while Peek only looks.
 */
#include "game/match/saved_match.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/core/save_store.h"
#include "game/match/init.h"

namespace game {

namespace {

using Json = nlohmann::json;

// An empty cell becomes an explicit JSON null. Cells asks for the "card" key in each cell, so
// leaving the key out would make the whole record unreadable.
Json CardJson(const std::optional<SavedCard>& c) {
    if (!c) return nullptr;
    return {{"building", c->building}, {"level", c->level}, {"health", c->health}};
}

Json CellsJson(const std::vector<SavedCell>& cells) {
    Json a = Json::array();
    for (const SavedCell& c : cells)
        a.push_back({{"lock", c.lockAmount}, {"card", CardJson(c.card)}});
    return a;
}

// Reading: each helper throws a short reason that FromJson turns into `why`.
struct Bad {
    std::string why;
};

// The reference points into j, so the document must outlive it. Testing for an object first lets a
// wrong shape end in Bad with the field's name.
const Json& Field(const Json& j, const char* name) {
    if (!j.is_object() || !j.contains(name)) throw Bad{std::string("no \"") + name + "\""};
    return j.at(name);
}

int Int(const Json& j, const char* name) {
    const Json& v = Field(j, name);
    if (!v.is_number_integer()) throw Bad{std::string("\"") + name + "\" is not an integer"};
    const auto n = v.get<int64_t>();
    // Checked while still 64 bits wide: 3000000000 is refused here, where the cast to int could
    // not hold it.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw Bad{std::string("\"") + name + "\" is out of range"};
    return static_cast<int>(n);
}

float Float(const Json& j, const char* name) {
    const Json& v = Field(j, name);
    if (!v.is_number()) throw Bad{std::string("\"") + name + "\" is not a number"};
    const double d = v.get<double>();
    // The limit of 1e30 lies well below the largest float (about 3.4e38), so the cast below cannot
    // overflow to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30)
        throw Bad{std::string("\"") + name + "\" is not a finite number"};
    return static_cast<float>(d);
}

std::string String(const Json& j, const char* name) {
    const Json& v = Field(j, name);
    if (!v.is_string()) throw Bad{std::string("\"") + name + "\" is not a string"};
    return v.get<std::string>();
}

const Json& Array(const Json& j, const char* name) {
    const Json& v = Field(j, name);
    if (!v.is_array()) throw Bad{std::string("\"") + name + "\" is not an array"};
    return v;
}

// Rebuilds the cells in stored order, which matters because a cell is known only by its position
// in the list. One bad cell throws and so rejects the whole record.
std::vector<SavedCell> Cells(const Json& j, const char* name) {
    std::vector<SavedCell> out;
    for (const Json& e : Array(j, name)) {
        SavedCell c;
        c.lockAmount = Int(e, "lock");
        if (c.lockAmount < 0) throw Bad{"a cell's lock is negative"};
        const Json& card = Field(e, "card");
        if (!card.is_null()) {
            SavedCard s;
            s.building = String(card, "building");
            s.level = Int(card, "level");
            s.health = Float(card, "health");
            if (s.building.empty() || s.level < 1 || s.health < 0)
                throw Bad{"a card is not a card (building, level >= 1, health >= 0)"};
            c.card = s;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Mixes in one byte at a time by xor and multiply, wrapping at 64 bits, so the order of the bytes
// counts. Reading them as unsigned char keeps values from 0x80 up at 128 to 255; sign extension
// would flip the upper bits of h.
uint64_t Fnv(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Every field of the record has to be written here, since both the stored text and Hash come from
// this result. The JSON object sorts its keys, so the order of these assignments does not affect
// the dump.
Json SavedMatchRecord::ToJson() const {
    Json j;
    j["format"] = kFormat;
    j["dataVersion"] = dataVersion;
    j["level"] = level;
    j["wave"] = waveIndex;
    j["wavesFought"] = wavesFought;
    j["playerCells"] = CellsJson(playerCells);
    j["enemyCells"] = CellsJson(enemyCells);
    j["coins"] = coins;
    j["buildPoints"] = buildPoints;
    j["buildPointProgress"] = buildPointProgress;
    j["parameters"] = parameterValues;
    j["powerupLevels"] = powerupLevels;
    j["powerupPrices"] = powerupPrices;
    j["shopOffer"] = shopOffer;
    j["rerollPrice"] = rerollPrice;
    j["rerollLevel"] = rerollLevel;
    j["enemyBuildPoints"] = enemyBuildPoints;
    // Hex text: JSON numbers do not carry 64 bits exactly.
    Json rng = Json::array();
    // Padding to 16 digits gives the fixed width that FromJson insists on: 255 becomes
    // 00000000000000ff.
    for (uint64_t w : random)
        rng.push_back(fmt::format("{:016x}", w));
    j["random"] = rng;
    return j;
}

// Fills a local record and returns it only after the last check, so a failure halfway leaves
// nothing but the reason in why.
std::optional<SavedMatchRecord> SavedMatchRecord::FromJson(const Json& j, std::string& why) {
    try {
        if (!j.is_object()) throw Bad{"not an object"};
        const int format = Int(j, "format");
        // The format is compared before other fields are read, so a record of another shape is
        // reported by its format number and not by whichever field it happens to lack.
        if (format != kFormat)
            throw Bad{fmt::format("format {} (this game reads format {})", format, kFormat)};
        SavedMatchRecord r;
        r.dataVersion = String(j, "dataVersion");
        r.level = Int(j, "level");
        r.waveIndex = Int(j, "wave");
        r.wavesFought = Int(j, "wavesFought");
        // Int lets negative numbers through, so the ones used as indexes and counts are checked
        // here.
        if (r.level < 0 || r.waveIndex < 0 || r.wavesFought < 0)
            throw Bad{"a negative level or wave"};
        r.playerCells = Cells(j, "playerCells");
        r.enemyCells = Cells(j, "enemyCells");
        r.coins = Float(j, "coins");
        r.buildPoints = Int(j, "buildPoints");
        r.buildPointProgress = Float(j, "buildPointProgress");
        for (const Json& v : Array(j, "parameters")) {
            if (!v.is_number()) throw Bad{"a parameter is not a number"};
            const double d = v.get<double>();
            if (!std::isfinite(d)) throw Bad{"a parameter is not finite"};
            r.parameterValues.push_back(static_cast<float>(d));
        }
        for (const Json& v : Array(j, "powerupLevels")) {
            // The type test comes first because get would throw on a string. The upper bound also
            // guarantees that the later get<int> fits.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000)
                throw Bad{"a powerup level is not a whole number from 0"};
            r.powerupLevels.push_back(v.get<int>());
        }
        for (const Json& v : Array(j, "powerupPrices")) {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000000)
                throw Bad{"a powerup price is not a whole number from 0"};
            r.powerupPrices.push_back(v.get<int>());
        }
        // SavedMatchKeeper::Apply walks the levels and uses the same index for the prices, so a
        // shorter price list would be read past its end.
        if (r.powerupLevels.size() != r.powerupPrices.size())
            throw Bad{"powerup levels and prices do not pair up"};
        for (const Json& v : Array(j, "shopOffer")) {
            if (!v.is_string()) throw Bad{"a shop offer is not a building id"};
            r.shopOffer.push_back(v.get<std::string>());
        }
        r.rerollPrice = Int(j, "rerollPrice");
        r.rerollLevel = Int(j, "rerollLevel");
        r.enemyBuildPoints = Int(j, "enemyBuildPoints");
        const Json& rng = Array(j, "random");
        if (rng.size() != r.random.size()) throw Bad{"the random state is not 4 words"};
        for (size_t i = 0; i < r.random.size(); ++i) {
            if (!rng[i].is_string()) throw Bad{"a random word is not text"};
            const std::string w = rng[i].get<std::string>();
            // stoull stops at the first character that is no hex digit and reports how many it
            // consumed. For "12g4567890abcdef" used is 2, not 16, and the word is refused. A throw
            // sets used to 0 and ends in the same refusal.
            size_t used = 0;
            if (w.size() != 16) throw Bad{"a random word is not 16 hex digits"};
            try {
                r.random[i] = std::stoull(w, &used, 16);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != w.size()) throw Bad{"a random word is not 16 hex digits"};
        }
        // The OR is zero only when all four words are, so a single set bit anywhere is enough to
        // pass.
        if ((r.random[0] | r.random[1] | r.random[2] | r.random[3]) == 0)
            throw Bad{"the random state is all zero"};
        return r;
    } catch (const Bad& b) {
        why = b.why;
    } catch (const Json::exception& e) {
        why = e.what();
    }
    return std::nullopt;
}

// Hashes the compact JSON text, so records that serialize alike hash alike, and the data version
// and level count as much as the grids do.
std::string SavedMatchRecord::Hash() const {
    return fmt::format("{:016x}", Fnv(ToJson().dump()));
}

namespace saved_match {

bool Save(const SavedMatchRecord& record) {
    engine::KeyValueStore* store = SaveStore();
    if (!store) return false;
    // The record and marker belong in one transaction: if only one of them changed, the level
    // check in Load would throw the match away.
    engine::KeyValueStore::Transaction tx(*store);
    if (!store->SetString(kRecordKey, record.ToJson().dump())) return false;
    if (!store->SetInt("GameSaved", record.level)) return false;
    return tx.Commit();
}

// Has no side effects: an unreadable record stays stored, the reason is dropped and nothing is
// logged.
std::optional<SavedMatchRecord> Peek() {
    engine::KeyValueStore* store = SaveStore();
    if (!store || !store->HasKey(kRecordKey)) return std::nullopt;
    const Json j = Json::parse(store->GetString(kRecordKey), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    std::string why;
    return SavedMatchRecord::FromJson(j, why);
}

// The checks run in order, and the first to fail supplies the warning, since each later one needs
// r to be still set. An empty store with no marker gives neither record nor warning, so a caller
// can tell no saved match from a refused one.
LoadResult Load(std::string_view dataVersion) {
    LoadResult out;
    engine::KeyValueStore* store = SaveStore();
    if (!store) return out;
    const bool hasRecord = store->HasKey(kRecordKey);
    if (!hasRecord) {
        // A marker without its record is left from an older game or a torn write.
        if (Init::GameSaved() >= 0) {
            out.warning = "the saved match has no record; it was discarded";
            engine::Log::Warn("[Save] " + out.warning);
            Clear();
        }
        return out;
    }
    std::string why;
    // With exceptions turned off, broken text yields a discarded value instead of a throw.
    const Json j = Json::parse(store->GetString(kRecordKey), nullptr, false);
    std::optional<SavedMatchRecord> r;
    if (j.is_discarded())
        why = "it is not valid JSON";
    else
        r = SavedMatchRecord::FromJson(j, why);
    if (r && r->dataVersion != dataVersion) {
        why = "it was saved with other game data (" + r->dataVersion + ", now " +
              std::string(dataVersion) + ")";
        r.reset();
    }
    // A record for level 3 beside a marker of 4, or of -1, is not continued.
    if (r && Init::GameSaved() != r->level) {
        why = fmt::format("its level {} does not match the saved-match marker {}", r->level,
                          Init::GameSaved());
        r.reset();
    }
    if (!r) {
        out.warning = "the saved match could not be continued: " + why + "; it was discarded";
        engine::Log::Warn("[Save] " + out.warning);
        Clear();
        return out;
    }
    out.record = std::move(r);
    return out;
}

// The marker goes back to -1 along with the record, as a marker left at 0 or more would make the
// next Load warn about a missing record.
void Clear() {
    engine::KeyValueStore* store = SaveStore();
    if (!store) return;
    engine::KeyValueStore::Transaction tx(*store);
    store->DeleteKey(kRecordKey);
    store->SetInt("GameSaved", -1);
    tx.Commit();
}

// Tests only that the key is present; Load may still refuse what is stored under it.
bool Exists() {
    engine::KeyValueStore* store = SaveStore();
    return store && store->HasKey(kRecordKey);
}

}  // namespace saved_match

}  // namespace game

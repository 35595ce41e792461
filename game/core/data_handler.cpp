/*
 * Reads and writes the player's persistent settings by key in the save store, caching nothing.
 * Health and attack take their defaults from playerData when it is set, the others from fixed
 * numbers. ResetPreferences writes all the defaults back as one group.
 */
#include "game/core/data_handler.h"

#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "game/core/save_store.h"

namespace game {

namespace {
// These strings are the saved keys, so renaming one would lose the value that players already have
// stored under it.
constexpr const char* kGridCount = "GridCount";
constexpr const char* kStartingBalls = "StartingBalls";
constexpr const char* kDefence = "Defence";
constexpr const char* kMainPlayerHealth = "MainPlayerHealth";
constexpr const char* kMainPlayerAttack = "MainPlayerAttack";
constexpr const char* kMainPlayerDefend = "MainPlayerDefend";
}  // namespace

void DataHandler::Start() {
    engine::Runtime::Get().scenes.MarkKeepAlive(&gameObject());
}

int DataHandler::GridCount() const {
    return prefs::GetInt(kGridCount, 4);
}
void DataHandler::SetGridCount(int v) {
    prefs::SetInt(kGridCount, v);
}
float DataHandler::StartingBalls() const {
    return prefs::GetFloat(kStartingBalls, 50.0f);
}
void DataHandler::SetStartingBalls(float v) {
    prefs::SetFloat(kStartingBalls, v);
}
int DataHandler::Defence() const {
    return prefs::GetInt(kDefence, 0);
}
void DataHandler::SetDefence(int v) {
    prefs::SetInt(kDefence, v);
}
int DataHandler::MainPlayerDefend() const {
    return prefs::GetInt(kMainPlayerDefend, 0);
}
void DataHandler::SetMainPlayerDefend(int v) {
    prefs::SetInt(kMainPlayerDefend, v);
}
void DataHandler::SetMainPlayerHealth(int v) {
    prefs::SetInt(kMainPlayerHealth, v);
}
void DataHandler::SetMainPlayerAttack(float v) {
    prefs::SetFloat(kMainPlayerAttack, v);
}

// Although const, this getter can write: it repairs a stored health below 1 when playerData offers
// a positive default. With netHealth 120 and a stored 0, it saves and returns 120. A missing key
// simply yields the default and is not written.
int DataHandler::MainPlayerHealth() const {
    int def = playerData ? engine::RoundToInt(playerData.netHealth()) : 0;
    int stored = prefs::GetInt(kMainPlayerHealth, def);
    if (def > 0 && stored < 1) {
        prefs::SetInt(kMainPlayerHealth, def);
        return def;
    }
    return stored;
}

float DataHandler::MainPlayerAttack() const {
    // The default drops its fraction, so a netAttack of 12.7 reads as 12; a stored value is
    // returned with its fraction intact.
    float def = playerData ? static_cast<float>(engine::TruncToInt(playerData.netAttack())) : 0.0f;
    return prefs::GetFloat(kMainPlayerAttack, def);
}

void DataHandler::ResetPreferences() {
    engine::KeyValueStore* store = SaveStore();
    // The transaction groups the six writes into one commit. Without a store the setters are still
    // called, but there is nothing to group.
    if (store) store->BeginTransaction();
    SetGridCount(4);
    SetStartingBalls(50.0f);
    SetDefence(0);
    // Without playerData this stores 0, which MainPlayerHealth replaces once playerData gives a
    // positive health.
    SetMainPlayerHealth(playerData ? engine::TruncToInt(playerData.netHealth()) : 0);
    SetMainPlayerAttack(playerData ? playerData.netAttack() : 0.0f);
    SetMainPlayerDefend(0);
    if (store) store->Commit();
}

}  // namespace game

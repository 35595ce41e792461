/*
 * Boots the run and answers which map, map array and skins belong to a level index. Start chooses
 * the home or the match scene from a saved flag, then loads the map records; while MapArrayCount
 * is still 0, GetLevelSkinIndex answers 0 and GetMapDataWithFallback null. Progress sits in the
 * preference store and is read afresh on each call, so level selection, unlocking and the lookups
 * agree without a cached copy. GetLevelSkinIndex turns an index beyond the authored arrays into a
 * usable one.
 */
#include "game/match/init.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "game/core/save_store.h"
#include "game/match/progression_tracker.h"

namespace game {

namespace {
constexpr const char* kNewPlayer = "NewPlayer";
constexpr const char* kCurrentLevelSelected = "currentLevelSelected";
constexpr const char* kLevelUnlocked = "LevelUnlocked";
constexpr const char* kFailedOnce = "FailedOnce";
constexpr const char* kLevelUpDone = "LevelUpDone";
constexpr const char* kGameSaved = "GameSaved";
constexpr const char* kWasGameSaved = "WasGameSaved";
constexpr const char* kNumberCardUnlocked = "NumberCardUnlocked";

void FadeTo(int buildIndex, const glm::vec4& color) {
    engine::Runtime::Get().scenes.FadeAndLoad(buildIndex, kSceneFadeDuration, color);
}
}  // namespace

int Init::CurrentLevelSelected() {
    return prefs::GetInt(kCurrentLevelSelected, 0);
}
void Init::SetCurrentLevelSelected(int amount) {
    prefs::SetInt(kCurrentLevelSelected, amount);
}
int Init::LevelUnlocked() {
    return prefs::GetInt(kLevelUnlocked, 0);
}
void Init::SetLevelUnlocked(int value) {
    prefs::SetInt(kLevelUnlocked, value);
}
int Init::FailedOnce() {
    return prefs::GetInt(kFailedOnce, 0);
}
void Init::SetFailedOnce(int value) {
    prefs::SetInt(kFailedOnce, value);
}
bool Init::LevelUpDone() {
    return prefs::GetInt(kLevelUpDone, 0) == 1;
}
void Init::SetLevelUpDone(bool value) {
    prefs::SetInt(kLevelUpDone, value ? 1 : 0);
}
int Init::GameSaved() {
    // The default of -1 means no saved level, the same value ResetGameSave writes; GetSavedMapData
    // then takes the out-of-range path of GetMapDataWithFallback.
    return prefs::GetInt(kGameSaved, -1);
}
void Init::SetGameSaved(int value) {
    prefs::SetInt(kGameSaved, value);
}
bool Init::WasGameSaved() {
    return prefs::GetInt(kWasGameSaved, 0) == 1;
}
void Init::SetWasGameSaved(bool value) {
    prefs::SetInt(kWasGameSaved, value ? 1 : 0);
}
bool Init::NumberCardUnlocked() {
    return prefs::GetInt(kNumberCardUnlocked, 0) == 1;
}
void Init::SetNumberCardUnlocked(bool value) {
    prefs::SetInt(kNumberCardUnlocked, value ? 1 : 0);
}

void Init::OnSingletonAwake() {
    ILevelContext::SetCurrent(this);
}

void Init::OnDestroy() {
    ILevelContext::ClearCurrent(this);
    Singleton::OnDestroy();
}

// Goes through the skin mapping, unlike currentMapArray, which is loaded by the raw level index; a
// level past the authored ones therefore still gets an array to dress its units.
std::shared_ptr<const MapArrayData> Init::CurrentSkinArray() const {
    return LoadMapArrayData(GetLevelSkinIndex(CurrentLevelSelected()));
}

void Init::Start() {
    // Leaving here also skips LoadMapData, so map stays null and MapArrayCount 0 until it is
    // called separately.
    if (!runBootSequence) return;
    engine::Runtime& rt = engine::Runtime::Get();
    rt.scenes.MarkKeepAlive(&gameObject());
    gameStarted = true;
    maxLevel = rt.scenes.sceneCountInBuildSettings() - 1;
    // This read has to come before InitializeNewPlayer below, which sets the flag; the other way
    // round a first-time player would land on the home scene.
    if (prefs::GetInt(kNewPlayer, 0) != 0) {
        FadeTo(kHomeSceneIndex, fadeColor);
    } else {
        LoadGame();
        engine::Log::Info("New player setup complete.");
    }
    InitializeNewPlayer();
    LoadMapData();
    if (ensureInitialUnlocks) ensureInitialUnlocks();
}

void Init::LoadGame() {
    LoadCurrentMapArray();
    FadeTo(sceneMargin, fadeColor);
}

void Init::LoadHomeScreen() {
    FadeTo(kHomeSceneIndex, fadeColor);
}

// The index must pass both bounds: with LevelUnlocked at 5 and maxLevel at 3, index 3 loads and
// index 4 is refused. A refusal leaves the stored selection as it was.
void Init::SelectLevel(int index) {
    if (LevelUnlocked() < index || maxLevel < index || index < 0) {
        engine::Log::Warn("Level is locked and cannot be selected.");
        return;
    }
    SetCurrentLevelSelected(index);
    LoadGame();
}

// With LevelUnlocked at 2, index 1 gives (true, true), index 2 gives (false, true) and index 3
// gives (false, false).
std::pair<bool, bool> Init::IsLevelUnlocked(int index) {
    int unlocked = LevelUnlocked();
    return {index < unlocked, index <= unlocked};
}

// Winning level 3 with LevelUnlocked at 3 stores 4 as both unlocked and selected. Replaying level
// 2 then stores nothing, but PlayCoins is still set. The limit check keeps current + 1 from
// overflowing.
void Init::LevelFinished() {
    int current = CurrentLevelSelected();
    if (current == LevelUnlocked() && current < std::numeric_limits<int>::max()) {
        engine::KeyValueStore* store = SaveStore();
        // Groups the unlock, the tracker's level-up, the new selection and the one-time flag, so
        // that a save cannot hold a part of them. The store may be absent; the writes are then
        // made without a transaction.
        if (store) store->BeginTransaction();
        SetLevelUnlocked(current + 1);
        if (auto* tracker = ProgressionTracker::Instance()) tracker->LevelUp();
        SetCurrentLevelSelected(LevelUnlocked());
        // The home screen shows the rise once.
        SetLevelUpDone(true);
        if (store) store->Commit();
    }
    PlayCoins = true;
}

void Init::ResetGameSave() {
    SetGameSaved(-1);
}

void Init::InitializeNewPlayer() {
    if (prefs::GetInt(kNewPlayer, 0) == 0) {
        prefs::SetInt(kNewPlayer, 1);
        engine::Log::Info("New player setup complete.");
    }
}

// ---- Levels, maps and skins --------------------------------------------------------------

void Init::LoadMapData() {
    const auto& records = mapArrayLoader.records();
    // SelectLevel is bounded by the authored levels, whether or not the map record loads.
    maxLevel = mapArrayLoader.Count() - 1;
    if (!records || !records->map) {
        map = nullptr;
        engine::Log::Error(
            "Map data could not be loaded. Please check if the Map asset is located in "
            "Resources/LevelData and is named 'Map'.");
        return;
    }
    // Points into the loader's records rather than copying, so those records must outlive every
    // use of map.
    map = &*records->map;
    engine::Log::Info("Map data loaded successfully.");
    // Reached only with a map record. After the early return above, the count keeps its former
    // value, 0 at boot.
    MapArrayCount = mapArrayLoader.Count();
    LoadCurrentMapArray();
    if (!currentMapArray)
        engine::Log::Warn("MapArray data not found for level " +
                          std::to_string(static_cast<long long>(CurrentLevelSelected()) + 1));
}

void Init::LoadCurrentMapArray() {
    currentMapArray = mapArrayLoader.Load(CurrentLevelSelected());
}

std::shared_ptr<const MapArrayData> Init::LoadMapArrayData(int levelIndex) const {
    return mapArrayLoader.Load(levelIndex);
}

const MapData* Init::GetCurrentMapData() const {
    return GetMapDataWithFallback(CurrentLevelSelected());
}
const MapData* Init::GetCurrentMapData(int index) const {
    return GetMapDataWithFallback(index);
}
const MapData* Init::GetSavedMapData() const {
    return GetMapDataWithFallback(GameSaved());
}

// An index in range reads its own array directly, without mapSkins. Outside the range the skin
// mapping is tried first, and a random array is used only if that record fails to load. A record
// that loads without mapData gives null, with no further attempt.
const MapData* Init::GetMapDataWithFallback(int levelIndex) const {
    if (MapArrayCount <= 0) return nullptr;
    if (levelIndex < 0 || levelIndex >= MapArrayCount) {
        auto rec = mapArrayLoader.Load(GetLevelSkinIndex(levelIndex));
        if (rec) return rec->mapData ? &*rec->mapData : nullptr;
        levelIndex = engine::Random::Range(0, MapArrayCount);
    }
    auto rec = mapArrayLoader.Load(levelIndex);
    return rec && rec->mapData ? &*rec->mapData : nullptr;
}

// Tries three sources in order: the index itself when in range and not overridden, the mapSkins
// entry, then a pick. With 5 arrays, level 7 uses mapSkins[7] if that holds 0 to 4; an entry of
// -1, or none, falls through to the pick.
int Init::GetLevelSkinIndex(int levelIndex) const {
    const int count = MapArrayCount;
    if (count <= 0) return 0;
    if (levelIndex >= 0 && levelIndex < count && !overwriteWithinRange) return levelIndex;
    if (levelIndex >= 0 && static_cast<size_t>(levelIndex) < mapSkins.size()) {
        int s = mapSkins[static_cast<size_t>(levelIndex)];
        if (s >= 0 && s < count) return s;
    }
    int a = useDeterministicSkins ? DeterministicPick(levelIndex) : engine::Random::Range(0, count);
    // Clamps the pick to 0..count - 1, so callers can load the result without a range check.
    return a < 0 ? 0 : std::min(a, count - 1);
}

int Init::DeterministicPick(int levelIndex) const {
    return DeterministicPick(levelIndex, deterministicSkinSeed,
                             MapArrayCount < 1 ? 1 : MapArrayCount);
}

// Hashes level and seed, so the same pair gives the same array on each run while count is
// unchanged. With level 0, seed 0 and count 5 the hash is 73856093, and the remainder picks array
// 3. A changed multiplier or count reassigns the levels.
int Init::DeterministicPick(int levelIndex, int seed, int count) {
    // 32-bit signed arithmetic with wrap-around, done unsigned to stay defined.
    uint32_t a = (static_cast<uint32_t>(levelIndex) + 1u) * 73856093u;
    uint32_t b = static_cast<uint32_t>(seed) * 19349663u;
    int32_t h = static_cast<int32_t>(a ^ b);
    // The complement, unlike negation, cannot overflow: the lowest int becomes the highest, and -1
    // becomes 0.
    if (h < 0) h = ~h;
    return count >= 1 ? h % count : 0;
}

const LevelSkinData* Init::GetLevelSkinData(int levelIndex, CharacterTeam team) const {
    auto rec = mapArrayLoader.Load(GetLevelSkinIndex(levelIndex));
    if (!rec) return nullptr;
    const auto& skins =
        team == CharacterTeam::Enemy ? rec->LevelEnemySkinData : rec->LevelPlayerSkinData;
    return skins ? &*skins : nullptr;
}

// Grows the table and leaves existing entries alone; a smaller target does nothing. The -1 filler
// fails the range test in GetLevelSkinIndex, so new entries use the pick until assigned.
void Init::EnsureMapSkinsCapacity(int target) {
    if (target <= 0 || mapSkins.size() >= static_cast<size_t>(target)) return;
    mapSkins.resize(static_cast<size_t>(target), -1);
}

Map::BMapBuff Init::GetCurrentMapBuff() const {
    return map ? map->GetCurrentMapBuff(CurrentLevelSelected()) : Map::BMapBuff{};
}

}  // namespace game

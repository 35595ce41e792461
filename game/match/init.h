// The boot controller: lives for the whole run, sends a first-time player straight into the
// match of level 0 and everyone else to the home screen, moves between the three scenes with a
// fade, owns the saved level flags, and finds the map, map arrays and skins of any level index.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/singleton.h"
#include "game/content/level_context.h"
#include "game/content/map_array_loader.h"
#include "game/core/character_team.h"

namespace game {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kHomeSceneIndex = 1;
inline constexpr float kSceneFadeDuration = 0.3f;

class Init : public engine::Singleton<Init>, public ILevelContext {
  public:
    static Init* instance() { return Instance(); }

    bool gameStarted = false;
    glm::vec4 fadeColor{0, 0, 0, 1};
    // Upper bound of SelectLevel: the scene count minus one at start, then the last authored
    // level once LoadMapData has counted the map arrays.
    int maxLevel = 0;
    bool loadingSavedGame = false;
    bool PlayCoins = false;
    bool PlayExp = false;
    // What the last won match paid, for the home screen's coin burst.
    int coinsWon = 0;
    int diamondsWon = 0;
    int sceneMargin = 2;  // build index of the match scene

    // Levels, maps and skins.
    const Map* map = nullptr;
    std::shared_ptr<const MapArrayData> currentMapArray;
    int MapArrayCount = 0;
    std::vector<int> mapSkins;  // per level index: the map array to use, -1 unassigned
    bool useDeterministicSkins = true;
    int deterministicSkinSeed = 1337;
    bool overwriteWithinRange = false;

    // Where the level records come from (read once at start-up).
    MapArrayLoader mapArrayLoader;
    // Boot step for the weapon catalogue's one-time initial unlocks; set by the weapons code.
    std::function<void()> ensureInitialUnlocks;
    // false: Start leaves the scene alone (an Init placed in a scene that is not the boot scene).
    bool runBootSequence = true;

    // Saved flags: each read and write goes straight to the save store.
    static int CurrentLevelSelected();
    static void SetCurrentLevelSelected(int amount);
    static int LevelUnlocked();
    static void SetLevelUnlocked(int value);
    static int FailedOnce();
    static void SetFailedOnce(int value);
    static bool LevelUpDone();
    static void SetLevelUpDone(bool value);
    static int GameSaved();
    static void SetGameSaved(int value);
    static bool WasGameSaved();
    static void SetWasGameSaved(bool value);
    static bool NumberCardUnlocked();
    static void SetNumberCardUnlocked(bool value);

    void Start() override;
    void OnDestroy() override;

    // The level being played, for the code that dresses and scales units.
    const Map* CurrentMap() const override { return map; }
    std::shared_ptr<const MapArrayData> CurrentSkinArray() const override;
    Map::BMapBuff CurrentMapBuff() const override { return GetCurrentMapBuff(); }

    // Reloads the selected level's map array, then fades into the match scene.
    void LoadGame();
    void LoadHomeScreen();
    void SelectLevel(int index);
    // (completed, unlocked)
    static std::pair<bool, bool> IsLevelUnlocked(int index);
    // On a win: a beaten highest level unlocks the next one and selects it; sets PlayCoins.
    void LevelFinished();
    static void ResetGameSave();
    static void InitializeNewPlayer();

    // Levels, maps and skins.
    void LoadMapData();
    void LoadCurrentMapArray();
    std::shared_ptr<const MapArrayData> LoadMapArrayData(int levelIndex) const;
    const MapData* GetCurrentMapData() const;
    const MapData* GetCurrentMapData(int index) const;
    const MapData* GetSavedMapData() const;
    const MapData* GetMapDataWithFallback(int levelIndex) const;
    int GetLevelSkinIndex(int levelIndex) const;
    int DeterministicPick(int levelIndex) const;
    const LevelSkinData* GetLevelSkinData(int levelIndex,
                                          CharacterTeam team = CharacterTeam::Enemy) const;
    void EnsureMapSkinsCapacity(int target);
    // Neutral factors of 1 without a map record.
    Map::BMapBuff GetCurrentMapBuff() const;

    // The deterministic pick as a pure function (count >= 1).
    static int DeterministicPick(int levelIndex, int seed, int count);

  protected:
    void OnSingletonAwake() override;
};

}  // namespace game
